#!/usr/bin/env bash
# Runs a long arena pairing as a series of short runs (one seed each), so a
# run that is stopped keeps what it measured, and sums the series up.
#   tools/arena_series.sh <out file> <chunks> <matches per chunk> <first seed> <arena options...>
#   tools/arena_series.sh --sum <out file>
# Each chunk appends its table and final line to the out file; --sum adds
# up the final lines ("arena: a wins b wins unfinished n of m; ...").
set -euo pipefail
if [ "${1:-}" = "--sum" ]; then
  awk '$3 ~ /^[0-9]+\/[0-9]+$/ && $4 ~ /^[0-9]+\/[0-9]+$/ {
         split($3, s0, "/"); split($4, s1, "/")
         w0[$1] += s0[1]; n0[$1] += s0[2]; w1[$1] += s1[1]; n1[$1] += s1[2]; c[$1] += $5 }
       /^arena: / { a = $2; wa += $3; b = $4; wb += $5; u += $7; m += $9
         d = $15 + 0; if (d > max) max = d; chunks++ }
       END { if (!chunks) { print "no chunk finished"; exit 1 }
             printf "%d chunks: %s %d %s %d unfinished %d of %d; largest decision %d ms\n", chunks, a, wa, b, wb, u, m, max
             printf "%s as side 0 %d/%d, as side 1 %d/%d, concessions %d\n", a, w0[a], n0[a], w1[a], n1[a], c[a]
             printf "%s as side 0 %d/%d, as side 1 %d/%d, concessions %d\n", b, w0[b], n0[b], w1[b], n1[b], c[b] }' "$2"
  exit 0
fi
[ $# -ge 5 ] || { sed -n '2,8p' "$0"; exit 2; }
out=$1 chunks=$2 per=$3 seed=$4
shift 4
here=$(cd "$(dirname "$0")/.." && pwd)
arena=${WB_ARENA:-$here/build/run/warboard-arena}
for k in $(seq 0 $((chunks - 1))); do
  echo "# chunk $k seed $((seed + k)) $(date -u +%FT%TZ)" >> "$out"
  "$arena" -n:"$per" -s:$((seed + k)) "$@" >> "$out" 2>&1
done
