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
  exec 4<>"/dev/tcp/127.0.0.1/$port" || fail "cannot connect to the server"
  printf 'Hello_I_m _Eve\r\n' >&4
  IFS= read -r -t 10 _ <&4 || fail "no answer to the greeting"
  wait_text "$run/out.txt" "permission granted..."
  sleep 2.0
  printf 'P 1\r\n' >&4
  sleep 0.3
  read -r x y < <(where "$run" choose 1 button 0)
  click "$xs" "$x" "$y"
  wait_text "$run/out.txt" "Srand:"
  sleep 1.5
}

# Pixels of the notice's gold (rim and headline) in the middle band of a picture.
gold_pixels() {
  convert "$1" -crop "${2}x200+0+$3" +repage -fx '(r > 0.85 && g > 0.65 && g < 0.9 && b < 0.4) ? 1 : 0' \
    -format '%[fx:int(mean * w * h + 0.5)]' info:
}

# 1. The peer goes: three seconds of notice, then status 0.
join
shot "$xs" "$run/before.png"
quiet_gold=$(gold_pixels "$run/before.png" 500 120)
exec 4<&-
gone_at=$(now_ms)
wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
sleep 0.8
shot "$xs" "$run/left.png"
[ -n "$SHOTS" ] && cp "$run/left.png" "$SHOTS/hud_opponent_left.png"
kill -0 "$server" 2>/dev/null || fail "the program ended at once"
left_gold=$(gold_pixels "$run/left.png" 500 120)
echo "gold pixels: $quiet_gold before, $left_gold with the notice"
[ "$left_gold" -ge 600 ] || fail "no notice over the board ($left_gold gold pixels)"
# The window is still drawn: a resize shows the notice in the middle of the new size.
wid=$(DISPLAY=$xs xdotool search --onlyvisible --name Warboard | head -n1)
DISPLAY=$xs xdotool windowsize "$wid" 700 560
sleep 0.7
shot "$xs" "$run/left_resized.png"
[ -n "$SHOTS" ] && cp "$run/left_resized.png" "$SHOTS/hud_opponent_left_resized.png"
kill -0 "$server" 2>/dev/null || fail "the program ended within the three seconds"
resized_gold=$(gold_pixels "$run/left_resized.png" 700 146)
[ "$resized_gold" -ge 600 ] || fail "the notice is missing after the resize ($resized_gold gold pixels)"
wait_exit "$server"; status=$EXIT_STATUS
ended_at=$(now_ms)
[ "$status" -eq 0 ] || fail "exit status $status after the opponent left"
took=$((ended_at - gone_at))
echo "the window stayed $took ms after the opponent left"
[ "$took" -ge 2800 ] || fail "the program ended after $took ms, before the three seconds"
[ "$took" -le 8000 ] || fail "the program took $took ms to end"
[ "$(grep -c "OPPONENT DISCONNETTED!" "$run/out.txt")" -eq 1 ] || fail "the line was not printed once"

# 2. Escape during the notice ends the program at once, with the same status.
join
exec 4<&-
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
echo "hud leaving test passed"
