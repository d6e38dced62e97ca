#!/usr/bin/env bash
# A deliberate leave is no drop: Escape on one end ends the other at once (the
# short notice, the disconnect line, status 0) without any wait for a return,
# even through a relay and with a long wait set. A peer of the program before
# the resume ("+wb:order,digest") that closes its connection ends the match
# as it always did.
source "$(dirname "$0")/lib.sh"
PORT=$(free_port)
RELAY_PORT=$(free_port)
export WARBOARD_RESUME_WAIT=60
make_run_dir; server_run=$RUN
make_run_dir; client_run=$RUN
start_x; xs=$XDISPLAY
start_x; xc=$XDISPLAY

# ---- Escape on the client, through the relay ----
start_server "$server_run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID
python3 "$(dirname "$0")/link_relay.py" "$RELAY_PORT" "$PORT" >"$server_run/relay.txt" 2>&1 &
PIDS+=($!)
wait_text "$server_run/relay.txt" "relay listening on $RELAY_PORT"
(cd "$client_run" && DISPLAY=$xc exec ./warboard -c:127.0.0.1 -P:$RELAY_PORT -n:Bob >out.txt 2>&1) &
client=$!
PIDS+=($client)
wait_window "$xc" >/dev/null
sleep 0.5
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key Return
wait_text "$server_run/out.txt" "Extensions: order digest resume"
wait_text "$client_run/out.txt" "Extensions: order digest resume"
sleep 1.5
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key Escape
t0=$(now_ms)
wait_exit "$client"; [ "$EXIT_STATUS" -eq 0 ] || fail "client exit status $EXIT_STATUS"
wait_text "$server_run/out.txt" "OPPONENT DISCONNETTED!"
seen=$(( $(now_ms) - t0 ))
wait_exit "$server"; status=$EXIT_STATUS
took=$(( $(now_ms) - t0 ))
[ "$status" -eq 0 ] || fail "server exit status $status"
grep -q "Connection lost" "$server_run/out.txt" && fail "the server waited for a return after Escape"
[ "$seen" -lt 2500 ] || fail "the disconnect line came after $seen ms"
[ "$took" -ge 2500 ] && [ "$took" -lt 8000 ] || fail "the server ended after $took ms, not after its short notice"

# ---- a peer of the program before the resume closes its connection ----
make_run_dir; older_run=$RUN
PORT2=$(free_port)
start_server "$older_run" "$xs" "$PORT2" -n:Ann
server=$SERVER_PID
exec 4<>"/dev/tcp/127.0.0.1/$PORT2" || fail "cannot connect to the server"
printf 'Hello_I_m _Eve +wb:order,digest\r\n' >&4
IFS= read -r -t 10 answer <&4 || fail "no answer to the greeting"
[ "${answer%$'\r'}" = "Ok_I_m Ann +wb:order,digest,resume" ] || fail "answer was '$answer'"
wait_text "$older_run/out.txt" "Extensions: order digest"
grep -q "Extensions: order digest resume" "$older_run/out.txt" && fail "the resume was shared with an older peer"
exec 4<&-
wait_text "$older_run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$server"; [ "$EXIT_STATUS" -eq 0 ] || fail "server exit status $EXIT_STATUS after the older peer left"
grep -q "Connection lost" "$older_run/out.txt" && fail "the server waited for an older peer"
echo "resume leave test passed"
