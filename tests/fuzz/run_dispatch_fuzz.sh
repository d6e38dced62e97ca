#!/usr/bin/env bash
# Builds the dispatcher fuzzer with libFuzzer and the sanitizers, then runs it
# (60 s; 600 s with WB_LONG_TESTS=1). Usage: run_dispatch_fuzz.sh <source dir> <work dir>
# With WB_FUZZ_TARGET=record it builds and runs the match-record fuzzer
# instead (tests/fuzz/record_fuzz.cpp, seeded with a recorded match; 30 s,
# 300 s with WB_LONG_TESTS=1), on the same compiled sources.
set -euo pipefail
src=$(cd "$1" && pwd)
work=$2
mkdir -p "$work/obj" "$work/corpus"

cxx=""
for c in clang++ clang++-16 clang++-15 clang++-14; do
  if command -v "$c" >/dev/null 2>&1; then cxx=$c; break; fi
done
if [ -z "$cxx" ]; then
  echo "dispatch fuzz: clang++ is missing (tools/install_deps.sh test installs it)"
  exit 1
fi

flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined
       -fno-sanitize-recover=all -I"$src/src" -I"$src/tests/fuzz")

# The core sources: everything without SDL, OpenGL or sockets, and no program entry.
sources=()
for dir in app data objects rules net render ai record; do
  for f in "$src/src/$dir"/*.cpp; do
    [ -e "$f" ] || continue
    case "$f" in
      *_sdl.cpp|*_gl.cpp|*/net/tcp_*|*/net/peer_*|*/app/main.cpp) continue ;;
    esac
    sources+=("$f")
  done
done

# Recompile only what changed since the last run (headers count for all).
newest_header=$(find "$src/src" "$src/tests/fuzz" -name '*.h' -printf '%T@\n' | sort -n | tail -1)
compile() {
  local f=$1 o=$2
  "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$f" -o "$o"
}
pids=()
objects=()
for f in "${sources[@]}"; do
  rel=${f#"$src/src/"}
  o="$work/obj/${rel//\//_}.o"
  objects+=("$o")
  if [ ! -e "$o" ] || [ "$f" -nt "$o" ] || \
     awk -v h="$newest_header" -v t="$(stat -c %Y "$o")" 'BEGIN { exit !(h > t) }'; then
    compile "$f" "$o" &
    pids+=($!)
    if [ ${#pids[@]} -ge 2 ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
  fi
done
for p in "${pids[@]}"; do wait "$p"; done

if [ "${WB_FUZZ_TARGET:-dispatch}" = record ]; then
  "$cxx" "${flags[@]}" -fsanitize=fuzzer -DWB_DATA_FILE="\"$src/assets/saga.dat\"" \
    "$src/tests/fuzz/record_fuzz.cpp" "${objects[@]}" -o "$work/record_fuzz"
  mkdir -p "$work/record_corpus"
  cp "$src/tests/fuzz/record_seed.txt" "$work/record_corpus/seed_match"
  # The same match cut short, and with its opponent's lines withheld for good.
  head -c 700 "$src/tests/fuzz/record_seed.txt" > "$work/record_corpus/seed_cut"
  grep -v '^[rk] ' "$src/tests/fuzz/record_seed.txt" > "$work/record_corpus/seed_withheld"
  seconds=30
  if [ "${WB_LONG_TESTS:-0}" = 1 ]; then seconds=300; fi
  cd "$work"
  if ! ./record_fuzz -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384 \
       -dict="$src/tests/fuzz/record.dict" -print_final_stats=1 record_corpus > /dev/null 2> record_fuzz.log; then
    tail -n 60 record_fuzz.log
    echo "record fuzz: failure; the input is in $work (crash-*, leak-*, timeout-*)"
    exit 1
  fi
  tail -n 12 record_fuzz.log
  exit 0
fi

"$cxx" "${flags[@]}" -fsanitize=fuzzer -DWB_DATA_FILE="\"$src/assets/saga.dat\"" \
  "$src/tests/fuzz/dispatch_fuzz.cpp" "${objects[@]}" -o "$work/dispatch_fuzz"

# Seeds: every stage of a match, each with a few honest-looking lines.
lines=$'M 0 6 0\nA 0 9\nC 3\nC -1\nc\nE 9 1 0\nW 3 12 2\nW 3 5 -100\nR 3\nP 1\nG 1 5\n! hello\nX 10\nK\nk\nH\nS 9\ns 3\nu\nU\nV\n?\n$'
for stage in $(seq 0 63); do
  printf "\\$(printf '%03o' "$stage")\\$(printf '%03o' $((stage * 7 % 256)))%s" "$lines" > "$work/corpus/seed_$stage"
done
# With the ordering extension (bit 0x40 of the first byte): ordered actions,
# confirmations and digests, honest-looking and crossed.
ordered=$'#o 0 P 1\n#a 1\n#o 1 M 0 6 0\n#o 0 C 3\n#o 2 A 0 9\n#d 1 0123456789abcdef\n#a 0\n#o 5 c\n#o 3 U\n#o 4 V\n! hi\n?'
for stage in $(seq 64 127); do
  printf "\\$(printf '%03o' "$stage")\\$(printf '%03o' $((stage * 5 % 256)))%s" "$ordered" > "$work/corpus/seed_$stage"
done

seconds=60
if [ "${WB_LONG_TESTS:-0}" = 1 ]; then seconds=600; fi
cd "$work"
# The game's diagnostics go to standard output; libFuzzer reports on standard error.
if ! ./dispatch_fuzz -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
     -dict="$src/tests/fuzz/dispatch.dict" -print_final_stats=1 corpus > /dev/null 2> fuzz.log; then
  tail -n 60 fuzz.log
  echo "dispatch fuzz: failure; the input is in $work (crash-*, leak-*, timeout-*)"
  exit 1
fi
tail -n 12 fuzz.log
