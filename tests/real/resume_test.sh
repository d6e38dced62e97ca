#!/usr/bin/env bash
# Two real programs joined through a relay lose their link and resume: cut in
# the set-up, in a fight (a card laid on one side only) and in a pause, each
# time restored within the wait; a stranger who dials in during a wait is
# refused. Both finish the match with the same digests at every turn. Then a
# cut that lasts beyond the (shortened) wait ends both with the disconnect
# line and status 0.
source "$(dirname "$0")/lib.sh"
SHOTS=${WB_SHOT_DIR:-}
PORT=$(free_port)
RELAY_PORT=$(free_port)
RELAY="$(dirname "$0")/link_relay.py"
export WARBOARD_RESUME_WAIT=25
make_run_dir; server_run=$RUN
make_run_dir; client_run=$RUN
start_x; xs=$XDISPLAY
start_x; xc=$XDISPLAY

start_relay() {
  python3 "$RELAY" "$RELAY_PORT" "$PORT" >>"$server_run/relay.txt" 2>&1 &
  RELAY_PID=$!
  PIDS+=($RELAY_PID)
  wait_text "$server_run/relay.txt" "relay listening on $RELAY_PORT"
}
# Kills the relay: both programs see their connection close without a leave line.
cut_link() {
  kill "$RELAY_PID"
  wait "$RELAY_PID" 2>/dev/null
  : >"$server_run/relay.txt"
}
count_of() { grep -c -- "$2" "$1" 2>/dev/null || true; }
# Waits until the text appears n times in the file.
wait_count() {
  local file=$1 text=$2 n=$3
  for _ in $(seq 300); do
    [ "$(count_of "$file" "$text")" -ge "$n" ] && return 0
    sleep 0.1
  done
  tail -n 30 "$file" >&2
  fail "'$text' did not appear $n times in $file"
}
no_trouble() {
  local f
  for f in "$server_run/out.txt" "$client_run/out.txt"; do
    if grep -nE 'Refused message|Oh No!!!|oh No!|WARNING|Out of sync|Resume failed' "$f"; then fail "trouble reported in $f ($1)"; fi
  done
}
same_digests() {
  grep '^Digest at turn' "$server_run/out.txt" >"$server_run/digests.txt"
  grep '^Digest at turn' "$client_run/out.txt" >"$client_run/digests.txt"
  cmp -s "$server_run/digests.txt" "$client_run/digests.txt" ||
    fail "the digests differ ($1): $(diff "$server_run/digests.txt" "$client_run/digests.txt" | head -n 4)"
}
# Cuts the link, checks that both wait (the countdown on the status line and
# the banner), lets `during` run, and restores the link: both must resume.
cut_and_resume() {
  local what=$1 during=${2:-} n
  n=$(( $(count_of "$server_run/out.txt" "Resumed at action") + 1 ))
  cut_link
  wait_count "$server_run/out.txt" "Connection lost: waiting 25 s" "$n"
  wait_count "$client_run/out.txt" "Connection lost: waiting 25 s" "$n"
  sleep 1.5
  grep -q "OPPONENT DISCONNETTED" "$server_run/out.txt" "$client_run/out.txt" && fail "a drop ended a program ($what)"
  kill -0 "$server" && kill -0 "$client" || fail "a program ended at the drop ($what)"
  [ -n "$during" ] && $during
  start_relay
  local back
  back=$(now_ms)
  wait_count "$server_run/out.txt" "Resumed at action" "$n"
  wait_count "$client_run/out.txt" "Resumed at action" "$n"
  echo "cut $what: both resumed $(( $(now_ms) - back )) ms after the link was back"
  sleep 1
  no_trouble "after the cut $what"
}
countdown_shot() {
  shot "$xc" "$client_run/wait.png"
  [ -n "$SHOTS" ] && cp "$client_run/wait.png" "$SHOTS/resume_countdown_client.png"
  # A click on the board while the link is down takes no action.
  click "$xc" 250 250
}
stranger() {
  # Another program's player dials the server directly: other name.
  python3 - "$PORT" <<'PY'
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.sendall(b"Hello_I_m _Mallory +wb:order,digest,resume\r\n")
s.settimeout(10)
data = b""
try:
    while True:
        chunk = s.recv(1024)
        if not chunk:
            break
        data += chunk
except socket.timeout:
    sys.exit("the server kept a stranger")
PY
  [ $? -eq 0 ] || fail "the stranger was not turned away"
  wait_text "$server_run/out.txt" "Refused a connection during the wait: another name than _Bob"
}
region() { "$WHERE" "$1/saga.dat" setup "$2" 500 500 | awk -v i="$3" '$1 == "region" && $2 == i { print $3, $4 }'; }
click_card() {   # display run side card
  local x y
  read -r x y < <("$WHERE" "$2/saga.dat" setup "$3" 500 500 | awk -v i="$4" '$1 == "card" && $2 == i { print $3, $4 }')
  click "$1" "$x" "$y"
}

start_server "$server_run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID
start_relay
(cd "$client_run" && DISPLAY=$xc exec ./warboard -c -P:$RELAY_PORT -n:Bob >out.txt 2>&1) &
client=$!
PIDS+=($client)
wait_window "$xc" >/dev/null
sleep 0.5
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 type --delay 40 "127.0.0.1"
DISPLAY=$xc xdotool key Return
wait_text "$client_run/out.txt" "All OK I'm accepted!"
wait_text "$server_run/out.txt" "permission granted..."
wait_text "$server_run/out.txt" "Extensions: order digest resume"
wait_text "$client_run/out.txt" "Extensions: order digest resume"
sleep 2.5
choose_sides "$server_run" "$xs" "$client_run" "$xc"
wait_text "$client_run/out.txt" "Srand:"
sleep 0.8

# ---- set-up, cut halfway: two ships each placed, one of them just before the cut ----
place "$client_run" "$xc" 0 5 10
place "$server_run" "$xs" 1 12 3
place "$client_run" "$xc" 0 0 11
place "$server_run" "$xs" 1 11 1
cut_and_resume "in the set-up" countdown_shot
place "$client_run" "$xc" 0 1 12
place "$server_run" "$xs" 1 16 2
place "$client_run" "$xc" 0 2 13
place "$server_run" "$xs" 1 14 4
place "$client_run" "$xc" 0 3 14
place "$server_run" "$xs" 1 17 5
sleep 1.6
read -r x y < <(where "$client_run" setup 0 button 3)
click "$xc" "$x" "$y"
read -r x y < <(where "$server_run" setup 1 button 4)
click "$xs" "$x" "$y"
wait_text "$server_run/out.txt" "219 228 578"
wait_text "$client_run/out.txt" "219 228 578"
sleep 1.2
same_digests "after the set-up"

# ---- a fight, cut when only Harrowmere has laid its card ----
read -r c3x c3y < <(region "$client_run" 0 3)
read -r c10x c10y < <(region "$client_run" 0 10)
click "$xc" "$c10x" "$c10y"
click "$xc" "$c3x" "$c3y"
sleep 2
click_card "$xs" "$server_run" 1 15
sleep 0.5
cut_and_resume "in a fight" stranger
click_card "$xc" "$client_run" 0 5
sleep 2.2

# ---- the pause after the fight, cut when only the League has clicked on ----
click "$xc" 480 170
sleep 0.5
cut_and_resume "in a pause"
click "$xs" 480 170
sleep 2
same_digests "after the fight"

# ---- the League concedes: the match ends on both ends alike ----
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key F12
sleep 2
same_digests "at the end of the match"
last=$(tail -n 1 "$server_run/digests.txt")
[ "$(wc -l <"$server_run/digests.txt")" -ge 3 ] || fail "too few digests: $(cat "$server_run/digests.txt")"
no_trouble "at the end of the match"
echo "match finished with equal digests: $last"

# ---- a cut beyond the wait: both end with the disconnect line and status 0 ----
cut_link
wait_text "$server_run/out.txt" "Connection lost: waiting"
t0=$(now_ms)
wait_exit "$server"; ss=$EXIT_STATUS
wait_exit "$client"; cs=$EXIT_STATUS
took=$(( $(now_ms) - t0 ))
[ "$ss" -eq 0 ] && [ "$cs" -eq 0 ] || fail "exit statuses $ss and $cs after the wait"
grep -q "OPPONENT DISCONNETTED!" "$server_run/out.txt" || fail "no disconnect line on the server"
grep -q "OPPONENT DISCONNETTED!" "$client_run/out.txt" || fail "no disconnect line on the client"
[ "$took" -ge 20000 ] || fail "the programs ended after $took ms, before the wait was over"
echo "resume test passed"
