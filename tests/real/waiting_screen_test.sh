#!/usr/bin/env bash
# The server's waiting screen tells where the opponent connects: this
# machine's addresses and the port, under the waiting line. A data file
# without that line still starts and shows only the waiting line. A port
# that cannot be opened is said on the screen instead of where to connect,
# and the server listens once the port is free.
source "$(dirname "$0")/lib.sh"
SHOTS=${WB_SHOT_DIR:-}
GREY="rgb(127,127,127)"

make_run_dir; run=$RUN
start_x; xs=$XDISPLAY
PORT=$(free_port)
start_server "$run" "$xs" "$PORT"
sleep 0.8
shot "$xs" "$run/waiting.png"
[ -n "$SHOTS" ] && cp "$run/waiting.png" "$SHOTS/server_waiting.png"
with=$(count_colour "$run/waiting.png" "$GREY")
kill "$SERVER_PID"; wait "$SERVER_PID" 2>/dev/null

# The same screen from an older data file, which ends before the address line.
make_run_dir; old=$RUN
sed '/^Tell your opponent to connect to/,$d' "$run/saga.dat" > "$old/saga.dat"
PORT2=$(free_port)
start_server "$old" "$xs" "$PORT2"
sleep 0.8
shot "$xs" "$old/waiting.png"
without=$(count_colour "$old/waiting.png" "$GREY")
[ "$without" -lt 40 ] || fail "grey text on the waiting screen without an address line ($without pixels)"
[ "$with" -gt $((without + 150)) ] || fail "no address line on the waiting screen ($without -> $with grey pixels)"

# The grey text alone, as a black and white picture.
grey_mask() { convert "$1" -fill black +opaque "$GREY" -fill white -opaque "$GREY" "$2"; }
differ() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }
grey_mask "$run/waiting.png" "$run/mask_free.png"

# The same port, held by another program first.
python3 -c 'import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("", int(sys.argv[1]))); s.listen(1); print("held", flush=True); time.sleep(60)' "$PORT" >"$run/holder.txt" &
HOLDER=$!
PIDS+=($HOLDER)
wait_text "$run/holder.txt" held
make_run_dir; busy=$RUN
start_server "$busy" "$xs" "$PORT" -n:Ann
sleep 0.8
grep -q "^Error: " "$busy/out.txt" || fail "no error line for a port that is taken"
shot "$xs" "$busy/busy.png"
[ -n "$SHOTS" ] && cp "$busy/busy.png" "$SHOTS/server_port_taken.png"
grey_mask "$busy/busy.png" "$busy/mask_busy.png"
busy_grey=$(count_colour "$busy/busy.png" "$GREY")
[ "$busy_grey" -gt 150 ] || fail "nothing said on the screen of a port that is taken ($busy_grey grey pixels)"
moved=$(differ "$run/mask_free.png" "$busy/mask_busy.png")
[ "$moved" -gt 300 ] || fail "the screen of a taken port looks like the one that tells where to connect ($moved pixels differ)"

# Once the port is free the listener opens it: the usual lines come back and
# an opponent is taken.
kill "$HOLDER"; wait "$HOLDER" 2>/dev/null
sleep 1.8
shot "$xs" "$busy/free.png"
grey_mask "$busy/free.png" "$busy/mask_after.png"
back=$(differ "$run/mask_free.png" "$busy/mask_after.png")
[ "$back" -lt 40 ] || fail "the address lines did not come back once the port was free ($back pixels differ)"
join_peer "$busy" "$PORT"
leave_peer
echo "taken port: $busy_grey grey pixels, $moved differ from the address lines; $back after it was freed"
echo "waiting screen: $with grey text pixels with the address line, $without without"
