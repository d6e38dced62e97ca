#!/usr/bin/env bash
# The server's waiting screen tells where the opponent connects: this
# machine's addresses and the port, under the waiting line. A data file
# without that line still starts and shows only the waiting line.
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
echo "waiting screen: $with grey text pixels with the address line, $without without"
