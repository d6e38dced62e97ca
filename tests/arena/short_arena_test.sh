#!/usr/bin/env bash
# A short arena: the default computer player against the random player, at a
# small search budget, must win at least 90 of 100 matches with nothing
# refused; the same seed gives the same results, line for line (all but the
# measured times).
set -u
BUILD=${WB_BUILD_DIR:?WB_BUILD_DIR must name the build folder}
matches=100
iterations=200
if [ "${WB_LONG_TESTS:-0}" = 1 ]; then matches=1000; fi
cd "$BUILD/run"
out=$(./warboard-arena -n:$matches -a:bot2 -b:random -i:$iterations -s:7) || { echo "$out"; echo "FAIL: the arena reported refused lines or decisions"; exit 1; }
echo "$out"
again=$(./warboard-arena -n:20 -a:bot2 -b:random -i:$iterations -s:7)
first=$(./warboard-arena -n:20 -a:bot2 -b:random -i:$iterations -s:7)
results() { grep -v '^searches' | sed 's/; decisions median.*//'; }
[ "$(echo "$again" | results)" = "$(echo "$first" | results)" ] || { echo "FAIL: the same seed gave other results"; exit 1; }
last=$(echo "$out" | tail -n1)
read -r _ _ wins _ _ _ unfinished _ total _ <<<"$last"
total=${total%;}
[ "$total" = "$matches" ] || { echo "FAIL: $total of $matches matches played"; exit 1; }
[ $((wins * 100)) -ge $((matches * 90)) ] || { echo "FAIL: bot2 won only $wins of $matches"; exit 1; }
# More matches, the weakest search against the baseline: nothing refused.
./warboard-arena -n:200 -a:bot1 -b:greedy -i:20 -s:9 >/dev/null || { echo "FAIL: refused lines or decisions between bot1 and greedy"; exit 1; }
echo "short arena: bot2 won $wins of $matches against random ($unfinished unfinished)"
