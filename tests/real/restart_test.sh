#!/usr/bin/env bash
# A killed game program started again from its record, once as the client
# and once as the server: the window (Ann) places three ships in the set-up
# against the computer player (Robo) and is killed without a word. The
# computer player waits; the window started again with -r:<its record>
# rebuilds the match from the record, listens or dials as the record says,
# is sent the whole match again and shows it as it stood. Ann places two
# more ships and ends the set-up; both print the same digest of it. Escape
# then ends both at once. A file that is no record ends the program with
# one line, status 3.
source "$(dirname "$0")/lib.sh"
SHOTS=${WB_SHOT_DIR:-}
export WARBOARD_RESUME_WAIT=60
start_x; xs=$XDISPLAY

make_run_dir; run=$RUN
printf 'hello\n' >"$run/not_a_record.txt"
(cd "$run" && DISPLAY=$xs ./warboard -r:not_a_record.txt >no_record.txt 2>&1)
status=$?
[ "$status" -eq 3 ] || fail "-r: with a file that is no record ended with $status"
[ "$(wc -l <"$run/no_record.txt")" -eq 1 ] || { cat "$run/no_record.txt"; fail "more than one line for a non-record"; }

# Arguments: the window's role (server or client).
play_and_restart() {
  local role=$1 port bot_run run bot window restarted records record diffs a b x y k
  port=$(free_port)
  make_run_dir; bot_run=$RUN
  make_run_dir; run=$RUN
  if [ "$role" = client ]; then
    (cd "$bot_run" && exec ./warboard-bot -s -P:"$port" -n:Robo -b:0 -w:100 >out.txt 2>&1) &
    bot=$!
    PIDS+=($bot)
    wait_text "$bot_run/out.txt" "Waiting for an opponent to connect (PORT: $port)..."
    (cd "$run" && DISPLAY=$xs exec ./warboard -c:127.0.0.1 -P:"$port" -n:Ann >out.txt 2>&1) &
    window=$!
    PIDS+=($window)
    wait_window "$xs" >/dev/null
    sleep 0.5
    # Enter on the offered address starts the attempt.
    DISPLAY=$xs xdotool mousemove 250 250 sleep 0.2 key Return
  else
    start_server "$run" "$xs" "$port" -n:Ann
    window=$SERVER_PID
    (cd "$bot_run" && exec ./warboard-bot -c:127.0.0.1 -P:"$port" -n:Robo -b:0 -w:100 >out.txt 2>&1) &
    bot=$!
    PIDS+=($bot)
  fi
  wait_text "$run/out.txt" "Extensions: order digest resume"
  sleep 2.5
  # Ann asks for the League (side 0), the computer for Harrowmere; the
  # server shows side 1 until the sides are settled.
  read -r x y < <(where "$run" choose "$([ "$role" = server ] && echo 1 || echo 0)" button 1)
  click "$xs" "$x" "$y"
  wait_text "$run/out.txt" "Srand:"
  sleep 1.5
  for k in 0 1 2; do place "$run" "$xs" 0 "$k" $((10 + k)); done
  sleep 1
  records=("$run"/matches/*_Robo.txt)
  record=${records[0]}
  [ -f "$record" ] || fail "no record of the match ($role)"
  [ "$(grep -c "^a [0-9]* $role W " "$record")" -eq 3 ] || { cat "$record" >&2; fail "the record lacks the three ships placed"; }
  if [ "$role" = client ]; then
    grep -qx "link 127.0.0.1 $port" "$record" || { head "$record" >&2; fail "the record does not name the link"; }
  else
    grep -qx "link - $port" "$record" || { head "$record" >&2; fail "the record does not name the port"; }
  fi
  # No hover panel over the board in either picture.
  DISPLAY=$xs xdotool mousemove 495 470
  sleep 1
  shot "$xs" "$run/before.png"

  kill -9 "$window"
  wait "$window" 2>/dev/null
  wait_text "$bot_run/out.txt" "Connection lost: waiting 60 s"
  (cd "$run" && DISPLAY=$xs exec ./warboard -r:"$record" >out2.txt 2>&1) &
  restarted=$!
  PIDS+=($restarted)
  wait_window "$xs" >/dev/null
  wait_text "$run/out2.txt" "Taking up the match of"
  wait_text "$run/out2.txt" "Resumed at action" 300
  wait_text "$bot_run/out.txt" "Resumed at action" 300
  DISPLAY=$xs xdotool mousemove 495 470
  sleep 2
  shot "$xs" "$run/after.png"
  [ -n "$SHOTS" ] && cp "$run/before.png" "$SHOTS/restart_${role}_before.png" &&
    cp "$run/after.png" "$SHOTS/restart_${role}_after.png"
  # The three ships stand where they were placed: the board part of the
  # window is as it was before the kill (the console and status line differ).
  diffs=$(compare -metric AE -crop 500x400+0+0 "$run/before.png" "$run/after.png" null: 2>&1 | awk '{print int($1)}')
  [ "$diffs" -lt 3000 ] || fail "the board after the restart differs from the board before it in $diffs pixels ($role)"

  for k in 3 4; do place "$run" "$xs" 0 "$k" $((10 + k)); done
  sleep 1.6
  read -r x y < <(where "$run" setup 0 button 3)
  click "$xs" "$x" "$y"
  wait_text "$run/out2.txt" "Digest at turn 1:" 600
  wait_text "$bot_run/out.txt" "Digest at turn 1:" 600
  a=$(grep -m1 '^Digest at turn 1:' "$run/out2.txt")
  b=$(grep -m1 '^Digest at turn 1:' "$bot_run/out.txt")
  [ "$a" = "$b" ] || fail "the set-up's digests differ: '$a' and '$b' ($role)"
  for f in "$run/out2.txt" "$bot_run/out.txt"; do
    ! grep -qE "Refused message|Out of sync|Resume failed|Record:" "$f" ||
      fail "trouble in $f: $(grep -m1 -E 'Refused message|Out of sync|Resume failed|Record:' "$f")"
  done
  # The window that was started again records the match anew, from its start.
  [ "$(ls "$run"/matches/*_Robo*.txt | wc -l)" -eq 2 ] || { ls -la "$run/matches" >&2; fail "no new record after the restart"; }

  DISPLAY=$xs xdotool key Escape
  wait_exit "$bot"; [ "$EXIT_STATUS" -eq 0 ] || fail "the computer player ended with $EXIT_STATUS ($role)"
  grep -qF "OPPONENT DISCONNETTED!" "$bot_run/out.txt" || fail "the computer player did not see Ann leave ($role)"
  [ "$(grep -c 'Connection lost' "$bot_run/out.txt")" -eq 1 ] || fail "the computer player waited after Ann left ($role)"
  wait_exit "$restarted"
  echo "restart as the $role: resumed after the kill, board alike but for $diffs pixels, digest alike ($a)"
}

play_and_restart client
play_and_restart server
echo "restart test passed"
