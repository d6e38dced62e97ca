#!/usr/bin/env bash
# The real server against scripted clients on 127.0.0.1: refused greetings, a
# silent client that must not freeze it, over-long and chat lines, the close.
source "$(dirname "$0")/lib.sh"
PORT=${WB_NET_TEST_PORT:-5647}
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; run=$RUN
start_x; xs=$XDISPLAY

start_server "$run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID

# A stranger's line is refused and the connection closed.
exec 3<>"/dev/tcp/127.0.0.1/$PORT" || fail "cannot connect to the server"
printf 'GET / HTTP/1.0\r\n' >&3
timeout 5 cat <&3 >/dev/null || fail "the server kept a refused client"
exec 3<&-
wait_text "$run/out.txt" "No buono! Results=0"

# A client that connects and says nothing; behind it, a proper one.
exec 5<>"/dev/tcp/127.0.0.1/$PORT" || fail "cannot connect (silent client)"
sleep 0.3
exec 4<>"/dev/tcp/127.0.0.1/$PORT" || fail "cannot connect (proper client)"
printf 'Hello_I_m _Eve\r\n' >&4

# Meanwhile the waiting screen still answers the window: a resize is redrawn.
wid=$(wait_window "$xs")
sleep 0.3
DISPLAY=$xs xdotool windowsize "$wid" 700 600
sleep 1.0
shot "$xs" "$run/wait.png"
[ -n "$SHOTS" ] && cp "$run/wait.png" "$SHOTS/net_wait.png"
corner=$(convert "$run/wait.png" -format '%[pixel:p{690,590}]' info:)
case "$corner" in
  white|"srgb(255,255,255)"|"rgb(255,255,255)") ;;
  *) fail "the waiting screen froze while a client stayed silent (corner $corner)" ;;
esac
kill -0 "$server" 2>/dev/null || fail "the server ended"

# After the greeting wait the silent client is let go and Eve gets in.
wait_text "$run/out.txt" "No greeting within 20000 ms" 300
timeout 5 cat <&5 >/dev/null || fail "the silent client was not closed"
exec 5<&-
IFS= read -r -t 10 answer <&4 || fail "no answer to the greeting"
[ "$answer" = $'Ok_I_m Ann\r' ] || fail "answer was '$answer'"
wait_text "$run/out.txt" "permission granted..."
grep -qF "_Eve (from " "$run/out.txt" || fail "the client's name was not printed"
sleep 1.8   # the one-second transition and the console sliding in

# A line far longer than any message is skipped whole; a chat after it arrives.
shot "$xs" "$run/before.png"
before=$(count_colour "$run/before.png" "rgb(1,128,255)")
printf '%*s\r\n' 5000 '' | tr ' ' 'x' >&4
printf '! %s\r\n' "ahoy from the script" >&4
wait_text "$run/out.txt" "Skipped a line of 5000 characters from the opponent"
sleep 1
shot "$xs" "$run/after.png"
[ -n "$SHOTS" ] && cp "$run/after.png" "$SHOTS/net_chat.png"
after=$(count_colour "$run/after.png" "rgb(1,128,255)")
[ "$before" -eq 0 ] || fail "opponent-coloured text before any chat ($before pixels)"
[ "$after" -gt 20 ] || fail "the chat did not appear on the server's screen ($after pixels)"

# The client goes away: the server says so and ends with status 0.
exec 4<&-
wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$server"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "server exit status $status"
echo "net peer test passed"
