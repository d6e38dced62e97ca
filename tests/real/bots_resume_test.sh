#!/usr/bin/env bash
# Two computer players joined through a relay lose their link twice and
# resume each time; they finish their matches with the same digests, and the
# one that has played them leaves: the other ends at once, without a wait.
source "$(dirname "$0")/lib.sh"
PORT=$(free_port)
RELAY_PORT=$(free_port)
export WARBOARD_RESUME_WAIT=60
make_run_dir; server_run=$RUN
make_run_dir; client_run=$RUN
relay() {
  python3 "$(dirname "$0")/link_relay.py" "$RELAY_PORT" "$PORT" >"$server_run/relay.txt" 2>&1 &
  RELAY_PID=$!
  PIDS+=($RELAY_PID)
  wait_text "$server_run/relay.txt" "relay listening on $RELAY_PORT"
}

(cd "$server_run" && exec ./warboard-bot -s -P:"$PORT" -n:Ada -l:1 -t:15 -w:40 >out.txt 2>&1) &
server=$!
PIDS+=($server)
wait_text "$server_run/out.txt" "Waiting for an opponent to connect (PORT: $PORT)..."
relay
(cd "$client_run" && exec ./warboard-bot -c:127.0.0.1 -P:"$RELAY_PORT" -n:Bo -l:1 -t:15 -w:40 -m:4 >out.txt 2>&1) &
client=$!
PIDS+=($client)
wait_text "$client_run/out.txt" "Extensions: order digest resume"
for cut in 1 2; do
  sleep 2
  kill "$RELAY_PID"; wait "$RELAY_PID" 2>/dev/null
  wait_text "$server_run/out.txt" "Connection lost: waiting 60 s"
  sleep 1
  relay
  for run in "$server_run" "$client_run"; do
    for _ in $(seq 200); do
      [ "$(grep -c 'Resumed at action' "$run/out.txt")" -ge "$cut" ] && break
      grep -q "Resume failed: the digests differ" "$run/out.txt" && break
      sleep 0.1
    done
  done
  for run in "$server_run" "$client_run"; do
    [ "$(grep -c 'Resumed at action' "$run/out.txt")" -ge "$cut" ] || fail "no resume after cut $cut in $run"
  done
done
wait_text "$client_run/out.txt" "Played 4 matches" 1800
wait_exit "$client"; [ "$EXIT_STATUS" -eq 0 ] || fail "the client bot ended with $EXIT_STATUS"
wait_exit "$server"; [ "$EXIT_STATUS" -eq 0 ] || fail "the server bot ended with $EXIT_STATUS"
grep -qF "OPPONENT DISCONNETTED!" "$server_run/out.txt" || fail "the server bot did not see the client leave"
[ "$(grep -c 'Connection lost' "$server_run/out.txt")" -eq 2 ] || fail "the server waited after the client left"
for run in "$server_run" "$client_run"; do
  ! grep -qE "Refused message|Out of sync|Resume failed|was not legal here" "$run/out.txt" ||
    fail "trouble in $run: $(grep -m1 -E 'Refused message|Out of sync|Resume failed|was not legal here' "$run/out.txt")"
done
grep '^Digest at turn' "$server_run/out.txt" >"$server_run/digests.txt"
grep '^Digest at turn' "$client_run/out.txt" >"$client_run/digests.txt"
ns=$(wc -l <"$server_run/digests.txt"); nc=$(wc -l <"$client_run/digests.txt")
n=$(( ns < nc ? ns : nc ))
[ "$n" -gt 3 ] || fail "too few digests: $n"
diff <(head -n "$n" "$server_run/digests.txt") <(head -n "$n" "$client_run/digests.txt") >/dev/null \
  || fail "the two bots printed different digests"
echo "bots resume test passed: 2 cuts, $n digests alike"
