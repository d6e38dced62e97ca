#!/usr/bin/env bash
# Two computer players over TCP on 127.0.0.1 play three whole matches; the
# one that has played them leaves, and both end with status 0.
source "$(dirname "$0")/lib.sh"
PORT=$(free_port)
make_run_dir; usage_run=$RUN
# A wrong option: the bot's own usage text and status 255.
(cd "$usage_run" && ./warboard-bot -x >usage.txt 2>&1); status=$?
[ "$status" -eq 255 ] || fail "a wrong option ended with $status"
grep -qF "Usage: warboard-bot" "$usage_run/usage.txt" || fail "no usage text for a wrong option"
make_run_dir; server_run=$RUN
make_run_dir; client_run=$RUN

(cd "$server_run" && exec ./warboard-bot -s -P:"$PORT" -n:Ada -l:1 -t:15 -w:0 >out.txt 2>&1) &
server=$!
PIDS+=($server)
wait_text "$server_run/out.txt" "Waiting for an opponent to connect (PORT: $PORT)..."
(cd "$client_run" && exec ./warboard-bot -c:127.0.0.1 -P:"$PORT" -n:Bo -l:2 -t:15 -w:0 -m:3 >out.txt 2>&1) &
client=$!
PIDS+=($client)

wait_text "$client_run/out.txt" "Played 3 matches" 1800
wait_exit "$client"; [ "$EXIT_STATUS" -eq 0 ] || fail "the client bot ended with $EXIT_STATUS"
wait_exit "$server"; [ "$EXIT_STATUS" -eq 0 ] || fail "the server bot ended with $EXIT_STATUS"
grep -qF "OPPONENT DISCONNETTED!" "$server_run/out.txt" || fail "the server bot did not see the client leave"
grep -qF "Extensions: order digest" "$server_run/out.txt" || fail "the bots did not share the ordering"
for run in "$server_run" "$client_run"; do
  ! grep -qF "Refused message" "$run/out.txt" || fail "a line was refused: $(grep -m1 -F 'Refused message' "$run/out.txt")"
  ! grep -qF "Out of sync" "$run/out.txt" || fail "the bots' matches parted"
  ! grep -qF "was not legal here" "$run/out.txt" || fail "a bot decided an illegal action"
done
# Both logs hold the same digests, line for line (the one that left first
# may not have seen the last one confirmed).
grep '^Digest at turn' "$server_run/out.txt" >"$server_run/digests.txt"
grep '^Digest at turn' "$client_run/out.txt" >"$client_run/digests.txt"
ns=$(wc -l <"$server_run/digests.txt"); nc=$(wc -l <"$client_run/digests.txt")
n=$(( ns < nc ? ns : nc ))
[ "$n" -gt 3 ] || fail "too few digests: $n"
diff <(head -n "$n" "$server_run/digests.txt") <(head -n "$n" "$client_run/digests.txt") >/dev/null \
  || fail "the two bots printed different digests"
starts=$(grep -c '^Srand:' "$client_run/out.txt")
echo "bots: 3 matches, $(grep -c '^Digest at turn' "$client_run/out.txt") digests alike, $starts random restarts"
