#!/usr/bin/env bash
# Two real programs on 127.0.0.1 play: connect, choose sides, set up, chat,
# ask for status, concede, start the next match, and one quits.
source "$(dirname "$0")/lib.sh"
PORT=${WB_TEST_PORT:-5631}
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; server_run=$RUN
make_run_dir; client_run=$RUN
start_x; xs=$XDISPLAY
start_x; xc=$XDISPLAY

start_server "$server_run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID

(cd "$client_run" && DISPLAY=$xc exec ./warboard -c -P:$PORT >out.txt 2>&1) &
client=$!
PIDS+=($client)
wait_window "$xc" >/dev/null
sleep 0.5

# The client types the address and connects.
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 type --delay 40 "127.0.0.1"
DISPLAY=$xc xdotool key Return
wait_text "$client_run/out.txt" "All OK I'm accepted!"
wait_text "$server_run/out.txt" "permission granted..."
grep -qF "_Client (from " "$server_run/out.txt" || fail "the server did not print the client's name"
sleep 2.5   # the one-second transition and the side buttons fading in
[ "$(cat "$client_run/myaddresses.txt")" = "127.0.0.1" ] || fail "history file not written"

choose_sides "$server_run" "$xs" "$client_run" "$xc"
wait_text "$client_run/out.txt" "Srand:"
seed_s=$(grep -m1 '^Srand:' "$server_run/out.txt")
seed_c=$(grep -m1 '^Srand:' "$client_run/out.txt")
[ "$seed_s" = "$seed_c" ] || fail "the two ends start from different seeds: $seed_s / $seed_c"
sleep 0.8
[ -n "$SHOTS" ] && shot "$xc" "$SHOTS/setup_client.png"

# Set-up: five placements each; the home harbour fills itself.
for k in 0 1 2 3 4; do
  place "$client_run" "$xc" 0 $k $((10 + k))
  place "$server_run" "$xs" 1 $((9 + k)) $((1 + k))
done
sleep 1.6   # the ready buttons appear after a short delay and fade in
[ -n "$SHOTS" ] && shot "$xc" "$SHOTS/ready_client.png"
read -r x y < <(where "$client_run" setup 0 button 3)
click "$xc" "$x" "$y"
read -r x y < <(where "$server_run" setup 1 button 4)
click "$xs" "$x" "$y"
wait_text "$server_run/out.txt" "219 228 578"
wait_text "$client_run/out.txt" "219 228 578"
sleep 0.8

# Both show 20 log lines (Return on an empty chat line), so that no line
# scrolls out of view while the checks below count pixels.
DISPLAY=$xs xdotool mousemove 250 250 sleep 0.2 key Return
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key Return
sleep 0.6

# Chat from the client appears in the server's log in the opponent's colour.
before=$(shot "$xs" "$server_run/before.png"; count_colour "$server_run/before.png" "rgb(1,128,255)")
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 type --delay 30 "hello captain"
DISPLAY=$xc xdotool key Return
sleep 1
shot "$xs" "$server_run/after.png"
after=$(count_colour "$server_run/after.png" "rgb(1,128,255)")
[ "$before" -eq 0 ] || fail "opponent-coloured text before any chat ($before pixels)"
[ "$after" -gt 20 ] || fail "the chat did not appear on the server's screen ($after pixels)"
[ -n "$SHOTS" ] && cp "$server_run/after.png" "$SHOTS/chat_server.png"

# Status asked on the server makes the client log a system line (grey).
shot "$xc" "$client_run/s1.png"
grey1=$(count_colour "$client_run/s1.png" "rgb(204,204,204)")
DISPLAY=$xs xdotool mousemove 250 250 sleep 0.2 key F2
sleep 1
shot "$xc" "$client_run/s2.png"
grey2=$(count_colour "$client_run/s2.png" "rgb(204,204,204)")
[ "$grey2" -gt "$grey1" ] || fail "status did not reach the client ($grey1 -> $grey2 grey pixels)"
# Score asked on the client makes the server log its score line (grey too).
shot "$xs" "$server_run/s3.png"
grey3=$(count_colour "$server_run/s3.png" "rgb(204,204,204)")
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key F3
sleep 1
shot "$xs" "$server_run/s4.png"
grey4=$(count_colour "$server_run/s4.png" "rgb(204,204,204)")
[ "$grey4" -gt "$grey3" ] || fail "score did not reach the server ($grey3 -> $grey4 grey pixels)"

# The client concedes; both click to go on; a new side choice starts the next match.
srand_s=$(grep -c '^Srand:' "$server_run/out.txt")
srand_c=$(grep -c '^Srand:' "$client_run/out.txt")
DISPLAY=$xc xdotool key F12
sleep 1.5
[ -n "$SHOTS" ] && shot "$xc" "$SHOTS/conceded_client.png"
click "$xc" 250 250
click "$xs" 250 250
sleep 1.8
choose_sides "$server_run" "$xs" "$client_run" "$xc"
sleep 1
[ "$(grep -c '^Srand:' "$server_run/out.txt")" -gt "$srand_s" ] || fail "no next match on the server"
[ "$(grep -c '^Srand:' "$client_run/out.txt")" -gt "$srand_c" ] || fail "no next match on the client"

# Escape on the client ends it; the server notices and ends too.
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key Escape
wait_exit "$client"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "client exit status $status"
wait_text "$server_run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$server"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "server exit status $status"
echo "two programs test passed"
