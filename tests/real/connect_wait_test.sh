#!/usr/bin/env bash
# The client's connection screen while its server stays silent: the screen
# keeps drawing a waiting line, takes a resize, and Escape ends the program
# at once.
source "$(dirname "$0")/lib.sh"
PORT=$(free_port)
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; run=$RUN
start_x; xc=$XDISPLAY

# A server that takes the connection and the greeting and never answers.
python3 - "$PORT" "$run/greeting.txt" <<'PY' &
import socket, sys, time
port, record = int(sys.argv[1]), sys.argv[2]
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", port))
s.listen(4)
open(record + ".ready", "w").close()
c, _ = s.accept()
data = b""
while not data.endswith(b"\n"):
    part = c.recv(1024)
    if not part:
        break
    data += part
open(record, "wb").write(data)
time.sleep(120)
PY
PIDS+=($!)
for _ in $(seq 100); do [ -e "$run/greeting.txt.ready" ] && break; sleep 0.1; done
[ -e "$run/greeting.txt.ready" ] || fail "the silent server did not start"

(cd "$run" && DISPLAY=$xc exec ./warboard -c:127.0.0.1 -P:"$PORT" -n:Ann >out.txt 2>&1) &
client=$!
PIDS+=($client)
wid=$(wait_window "$xc")
sleep 0.5
GREY="rgb(127,127,127)"
shot "$xc" "$run/box.png"
grey0=$(count_colour "$run/box.png" "$GREY")

# Enter on the offered address starts the attempt.
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key Return
wait_text "$run/out.txt" "Server found!"
for _ in $(seq 50); do [ -s "$run/greeting.txt" ] && break; sleep 0.1; done
[ "$(cat "$run/greeting.txt")" = $'Hello_I_m _Ann +wb:order,digest,resume\r' ] ||
  fail "greeting was '$(cat "$run/greeting.txt")'"

# While it waits the screen shows the waiting line above the box, and its
# dots move on.
sleep 0.5
shot "$xc" "$run/wait1.png"
sleep 0.9
shot "$xc" "$run/wait2.png"
[ -n "$SHOTS" ] && cp "$run/wait1.png" "$SHOTS/connect_waiting.png" && cp "$run/wait2.png" "$SHOTS/connect_waiting2.png"
grey1=$(count_colour "$run/wait1.png" "$GREY")
[ "$grey1" -gt "$grey0" ] || fail "no waiting line while the client waits ($grey0 -> $grey1 grey pixels)"
changed=$(compare -metric AE "$run/wait1.png" "$run/wait2.png" null: 2>&1 | awk '{ print int($1) }')
[ "$changed" -gt 0 ] || fail "the waiting line stands still: the screen is not drawn while it waits"

# A resize while it waits is taken and drawn.
DISPLAY=$xc xdotool windowsize "$wid" 700 600
sleep 1.0
shot "$xc" "$run/resized.png"
[ -n "$SHOTS" ] && cp "$run/resized.png" "$SHOTS/connect_waiting_resized.png"
corner=$(convert "$run/resized.png" -format '%[pixel:p{690,590}]' info:)
case "$corner" in
  white|"srgb(255,255,255)"|"rgb(255,255,255)") ;;
  *) fail "the resize was not handled while the client waited (corner $corner)" ;;
esac
kill -0 "$client" 2>/dev/null || fail "the client ended while it waited"
grep -qF "All OK" "$run/out.txt" && fail "the silent server was taken as an answer"

# Escape ends the program at once, the attempt still under way.
t0=$(now_ms)
DISPLAY=$xc xdotool mousemove 300 300 key Escape
wait_exit "$client"; status=$EXIT_STATUS
took=$(( $(now_ms) - t0 ))
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
[ "$took" -lt 3000 ] || fail "Escape took $took ms"
[ -e "$run/myaddresses.txt" ] && fail "a quit during the attempt wrote the address history"
echo "Escape during the wait ended the client after $took ms"
echo "connect wait test passed"
