#!/usr/bin/env bash
# A scripted peer that stops in the middle of a line, and one that floods the
# server with 200 KB of noise ending mid-line: the match window keeps taking
# keys meanwhile, and the lines are finished when their ends come.
source "$(dirname "$0")/lib.sh"
PORT=$(free_port)
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; run=$RUN
start_x; xs=$XDISPLAY

start_server "$run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID
wid=$(wait_window "$xs")

exec 4<>"/dev/tcp/127.0.0.1/$PORT" || fail "cannot connect to the server"
printf 'Hello_I_m _Eve +wb:order,digest\r\n' >&4
IFS= read -r -t 10 answer <&4 || fail "no answer to the greeting"
[ "$answer" = $'Ok_I_m Ann +wb:order,digest,resume\r' ] || fail "answer was '$answer'"
wait_text "$run/out.txt" "permission granted..."
sleep 1.8   # the one-second transition and the console sliding in
DISPLAY=$xs xdotool mousemove 250 250
sleep 0.3

# The chat line is drawn in the local chat colour at the bottom of the
# window; the opponent's chat appears in the log in its own colour.
LOCAL="rgb(255,128,1)"
REMOTE="rgb(1,128,255)"
chat_pixels() { count_colour "$1" "$LOCAL"; }

# Types text into the window and takes screenshots until the chat line has
# more pixels than before; prints the milliseconds from the last key to the
# screenshot that showed it. Fails when 0.5 s after the keys it still does not.
typed_shows_within() {
  local text=$1 before=$2 name=$3 t0 n shot_file elapsed
  DISPLAY=$xs xdotool type --delay 20 "$text"
  t0=$(now_ms)
  for i in $(seq 20); do
    shot_file="$run/$name-$i.png"
    shot "$xs" "$shot_file"
    elapsed=$(( $(now_ms) - t0 ))
    n=$(chat_pixels "$shot_file")
    if [ "$n" -gt "$before" ]; then
      cp "$shot_file" "$run/$name.png"
      [ "$elapsed" -le 500 ] || fail "$name: the typed text showed only after $elapsed ms"
      echo "$elapsed"
      return 0
    fi
    [ "$elapsed" -gt 500 ] && fail "$name: the typed text did not show within 0.5 s ($n chat pixels, $before before)"
  done
  fail "$name: the typed text never showed"
}

# (a) Half a chat line, then silence.
shot "$xs" "$run/start.png"
chat0=$(chat_pixels "$run/start.png")
remote0=$(count_colour "$run/start.png" "$REMOTE")
[ "$chat0" -eq 0 ] || fail "the chat line is not empty at the start ($chat0 pixels)"
printf '! half a li' >&4
sleep 0.5
ms_a=$(typed_shows_within "abc" "$chat0" stall) || exit 1
chat1=$(chat_pixels "$run/stall.png")
kill -0 "$server" 2>/dev/null || fail "the server ended during the stall"
grep -qF "OPPONENT DISCONNETTED!" "$run/out.txt" && fail "the stalled peer was taken to be gone"
[ -n "$SHOTS" ] && cp "$run/stall.png" "$SHOTS/net_stall_typed.png"

# The rest of the line comes: the chat is whole in the log.
printf 'ne, and its rest\r\n' >&4
sleep 1
shot "$xs" "$run/rest.png"
remote1=$(count_colour "$run/rest.png" "$REMOTE")
[ "$remote0" -eq 0 ] || fail "opponent-coloured text before any chat ($remote0 pixels)"
[ "$remote1" -gt 20 ] || fail "the finished line did not reach the log ($remote1 pixels)"
[ -n "$SHOTS" ] && cp "$run/rest.png" "$SHOTS/net_stall_rest.png"

# (b) A burst of 200 KB of noise that ends in the middle of a line: short
# lines the dispatcher refuses, over-long ones, and a last line without end.
python3 - >&4 <<'PY'
import random, sys
random.seed(7)
out = bytearray()
while len(out) < 200 * 1024 - 3000:
    n = random.choice([random.randint(1, 60), random.randint(200, 4000)])
    out += b'~' + bytes(random.randint(35, 122) for _ in range(n)) + b'\r\n'
out += b'~' * 3000
sys.stdout.buffer.write(out)
sys.stdout.flush()
PY
ms_b=$(typed_shows_within "xyz" "$chat1" burst) || exit 1
kill -0 "$server" 2>/dev/null || fail "the server ended during the burst"
[ -n "$SHOTS" ] && cp "$run/burst.png" "$SHOTS/net_burst_typed.png"

# The cut-off line is dropped whole once its end comes; a chat after it arrives.
printf '\r\n! after the noise\r\n' >&4
wait_text "$run/out.txt" "Skipped a line of 3000 characters from the opponent"
sleep 1
shot "$xs" "$run/after.png"
remote2=$(count_colour "$run/after.png" "$REMOTE")
[ "$remote2" -gt "$remote1" ] || fail "the chat after the noise did not reach the log ($remote1 -> $remote2 pixels)"
grep -qF "WARNING!!! Unandled message: \"~" "$run/out.txt" || fail "the noise's short lines were not refused"
[ -n "$SHOTS" ] && cp "$run/after.png" "$SHOTS/net_burst_after.png"

# The peer goes away: the server says so and ends with status 0.
exec 4<&-
wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$server"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "server exit status $status"
echo "typed keys showed after ${ms_a} ms during a stall and ${ms_b} ms during a burst"
echo "net stall test passed"
