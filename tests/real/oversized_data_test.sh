#!/usr/bin/env bash
# A data file beyond 1 MB, and one linked to an endless device: start-up ends
# at once with exit 251 and one line that says why.
source "$(dirname "$0")/lib.sh"
make_run_dir; run=$RUN
cd "$run"
start_x; display=$XDISPLAY

# Runs the game in the run folder; the status goes to STATUS, the time to TOOK.
run_game() {
  local t0
  t0=$(now_ms)
  DISPLAY=$display timeout 20 ./warboard -P:"$(free_port)" >out.txt 2>&1
  STATUS=$?
  TOOK=$(( $(now_ms) - t0 ))
}

# The shipped file with 2 MB of blanks after its last text.
cp saga.dat saga.orig
cp saga.orig saga.dat
head -c 2097152 /dev/zero | tr '\0' ' ' >>saga.dat
run_game
[ "$STATUS" -eq 251 ] || { cat out.txt >&2; fail "large file: exit status $STATUS, expected 251"; }
grep -qxF 'The data file "saga.dat" is larger than 1 MB (1048576 bytes)' out.txt ||
  { cat out.txt >&2; fail "large file: no clear message"; }
echo "large file refused after $TOOK ms"

for device in /dev/zero /dev/urandom; do
  rm -f saga.dat
  ln -s "$device" saga.dat
  run_game
  [ "$STATUS" -eq 251 ] || { cat out.txt >&2; fail "$device: exit status $STATUS, expected 251 (124 is the time-out)"; }
  [ "$TOOK" -lt 5000 ] || fail "$device: start-up took $TOOK ms"
  grep -qxF 'The data file "saga.dat" is larger than 1 MB (1048576 bytes)' out.txt ||
    { cat out.txt >&2; fail "$device: no clear message"; }
  grep -qF "Unexpected end of file" out.txt && fail "$device: the records were read"
  echo "saga.dat -> $device refused after $TOOK ms"
done
echo "oversized data test passed"
