#!/usr/bin/env bash
# Without any display the program refuses to start with one clear line, not a terminal full of garbage.
source "$(dirname "$0")/lib.sh"
make_run_dir; run=$RUN
cd "$run"
out=$(env -u DISPLAY -u SDL_VIDEODRIVER timeout 10 ./warboard 2>&1); status=$?
[ "$status" -ne 0 ] || fail "started without a display"
[ "$status" -ne 124 ] || fail "hung without a display"
lines=$(printf '%s\n' "$out" | wc -l)
[ "$lines" -le 2 ] || { echo "$out" | head >&2; fail "printed $lines lines"; }
printf '%s' "$out" | grep -q "display" || fail "the message does not mention the display: $out"
# A display that cannot be opened fails in SDL_Init, without a text-mode fallback.
out=$(DISPLAY=:987 timeout 10 ./warboard 2>&1 </dev/null); status=$?
[ "$status" -eq 254 ] || { echo "$out" | head >&2; fail "unusable display gave status $status"; }
lines=$(printf '%s\n' "$out" | wc -l)
[ "$lines" -le 2 ] || { echo "$out" | head >&2; fail "printed $lines lines for an unusable display"; }
printf '%s' "$out" | grep -q "^SDLInit: " || fail "no SDLInit line: $out"
# ./play.sh refuses the same way before it builds anything: quickly, with
# the game's line and status, and no build output.
SRC=$(cd "$(dirname "$0")/../.." && pwd)
start=$(now_ms)
out=$(cd "$SRC" && env -u DISPLAY -u SDL_VIDEODRIVER timeout 20 ./play.sh 2>&1); status=$?
took=$(( $(now_ms) - start ))
[ "$status" -eq 254 ] || { echo "$out" | head >&2; fail "play.sh without a display gave status $status"; }
[ "$out" = "SDLInit: no display (set DISPLAY to run the game in a window)" ] ||
  { echo "$out" | head >&2; fail "play.sh printed more than the game's line"; }
[ "$took" -lt 5000 ] || fail "play.sh took $took ms to refuse: it built first"
echo "no-display test passed"
