#!/usr/bin/env bash
# The opponent leaves in the middle of a match: the program prints the same
# line as ever and ends with the same status, but first its window tells the
# player for three seconds, still redrawn (a resize is followed) and closable
# at once with Escape.
source "$(dirname "$0")/lib.sh"
SHOTS=${WB_SHOT_DIR:-}
start_x; xs=$XDISPLAY

# A server joined by a scripted peer, in the set-up of a match. Sets run and server.
join() {
  local port x y
  port=$(free_port)
  make_run_dir; run=$RUN
  start_server "$run" "$xs" "$port" -n:Ann
  server=$SERVER_PID
  join_peer "$run" "$port"
  sleep 2.0
  peer_send "P 1"
  sleep 0.3
  read -r x y < <(where "$run" choose 1 button 0)
  click "$xs" "$x" "$y"
  wait_text "$run/out.txt" "Srand:"
  sleep 1.5
}

# 1. The peer goes: three seconds of notice, then status 0. The pictures
# are taken within the three seconds and looked at afterwards.
join
wid=$(wait_window "$xs")
shot "$xs" "$run/before.png"
leave_peer
gone_at=$(now_ms)
wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
sleep 0.6
shot "$xs" "$run/left.png"
kill -0 "$server" 2>/dev/null || fail "the program ended at once"
# The window is still drawn: a resize shows the notice in the middle of the new size.
DISPLAY=$xs xdotool windowsize "$wid" 700 560
sleep 0.6
shot "$xs" "$run/left_resized.png"
kill -0 "$server" 2>/dev/null || fail "the program ended within the three seconds"
shot_ms=$(( $(now_ms) - gone_at ))
wait_exit "$server"; status=$EXIT_STATUS
ended_at=$(now_ms)
[ "$status" -eq 0 ] || fail "exit status $status after the opponent left"
took=$((ended_at - gone_at))
echo "the window stayed $took ms after the opponent left; the last picture was taken at $shot_ms ms"
[ "$took" -ge 2800 ] || fail "the program ended after $took ms, before the three seconds"
[ "$took" -le 8000 ] || fail "the program took $took ms to end"
[ "$(grep -c "OPPONENT DISCONNETTED!" "$run/out.txt")" -eq 1 ] || fail "the line was not printed once"
if [ -n "$SHOTS" ]; then
  cp "$run/left.png" "$SHOTS/hud_opponent_left.png"
  cp "$run/left_resized.png" "$SHOTS/hud_opponent_left_resized.png"
fi
quiet_run=$(longest_gold_run "$run/before.png" 500x500+0+0)
left_run=$(longest_gold_run "$run/left.png" 500x500+0+0)
echo "longest gold line: $quiet_run pixels before, $left_run with the notice"
[ "$quiet_run" -lt 150 ] || fail "a gold line of $quiet_run pixels before the opponent left"
[ "$left_run" -ge 250 ] || fail "no notice over the board (longest gold line $left_run pixels)"
# The notice stands in the middle of the wider window: its rim runs right
# across x = 250 to 450, which a notice still centred on the old width would not.
resized_all=$(longest_gold_run "$run/left_resized.png" 700x560+0+0)
resized_mid=$(longest_gold_run "$run/left_resized.png" 200x560+250+0)
echo "after the resize: longest gold line $resized_all pixels, $resized_mid of them between x = 250 and 450"
[ "$resized_all" -ge 250 ] || fail "the notice is missing after the resize ($resized_all pixels)"
[ "$resized_mid" -ge 199 ] || fail "the notice is not centred in the resized window"

# 2. Escape during the notice ends the program at once, with the same status.
join
leave_peer
wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
sleep 0.5
kill -0 "$server" 2>/dev/null || fail "the program ended at once"
pressed_at=$(now_ms)
DISPLAY=$xs xdotool mousemove 250 250 sleep 0.1 key Escape
wait_exit "$server"; status=$EXIT_STATUS
took=$(( $(now_ms) - pressed_at ))
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
echo "Escape ended the notice after $took ms"
[ "$took" -le 1500 ] || fail "Escape took $took ms"

# 3. The connection is lost instead (the peer's socket is reset, not
# closed): the same line, status and three seconds, and the notice says
# that the connection was lost: its headline is longer than "has left", so
# its gold rim is, at the same window size.
port=$(free_port)
make_run_dir; run=$RUN
start_server "$run" "$xs" "$port" -n:Ann
server=$SERVER_PID
python3 - "$port" "$run/reset_now" "$run/peer.txt" <<'PY' &
import socket, struct, sys, time, os
port, flag, log = int(sys.argv[1]), sys.argv[2], sys.argv[3]
s = socket.create_connection(("127.0.0.1", port))
s.sendall(b"Hello_I_m _Eve\r\n")
s.settimeout(0.1)
got = b""
sent = False
start = time.time()
while not os.path.exists(flag) and time.time() - start < 60:
    try:
        chunk = s.recv(4096)
        if not chunk:
            break
        got += chunk
    except socket.timeout:
        pass
    if b"\r\n" in got and not sent and time.time() - start > 2.0:
        s.sendall(b"P 1\r\n")
        sent = True
    open(log, "wb").write(got)
# A close that resets the connection: no orderly end of the stream.
s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
s.close()
PY
resetter=$!
PIDS+=($resetter)
wait_text "$run/out.txt" "permission granted..."
sleep 2.6
read -r x y < <(where "$run" choose 1 button 0)
click "$xs" "$x" "$y"
wait_text "$run/out.txt" "Srand:"
sleep 1.5
DISPLAY=$xs xdotool mousemove 5 495
touch "$run/reset_now"
lost_at=$(now_ms)
wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
sleep 0.6
shot "$xs" "$run/lost.png"
kill -0 "$server" 2>/dev/null || fail "the program ended at once after the connection was lost"
wait_exit "$server"; status=$EXIT_STATUS
took=$(( $(now_ms) - lost_at ))
[ "$status" -eq 0 ] || fail "exit status $status after the connection was lost"
echo "the window stayed $took ms after the connection was lost"
[ "$took" -ge 2800 ] || fail "the program ended after $took ms, before the three seconds"
[ "$took" -le 8000 ] || fail "the program took $took ms to end"
[ -n "$SHOTS" ] && cp "$run/lost.png" "$SHOTS/hud_connection_lost.png"
lost_run=$(longest_gold_run "$run/lost.png" 500x500+0+0)
echo "longest gold line: $left_run pixels when the opponent left, $lost_run when the connection was lost"
[ "$lost_run" -ge $((left_run + 40)) ] ||
  fail "the notice does not say that the connection was lost (rim of $lost_run pixels against $left_run)"
echo "hud leaving test passed"
