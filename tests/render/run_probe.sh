#!/bin/sh
# Runs the drawing probe under a private Xvfb, with the pictures and without.
# run_probe.sh <probe> <source dir> <build dir>
set -u
probe=$1
src=$2
build=$3
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

# A display number drawn at random from 100-899 (parallel tests racing for
# the lowest free number with -displayfd could take each other's socket); a
# number in use makes that server exit at once, and another is tried.
xvfb=
seed=$$
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  [ -n "$xvfb" ] && kill $xvfb 2>/dev/null
  seed=$(( (seed * 1103515245 + 12345 + attempt) % 2147483648 ))
  n=$(( seed / 65536 % 800 + 100 ))
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null &
  xvfb=$!
  export DISPLAY=":$n"
  for i in $(seq 100); do
    kill -0 $xvfb 2>/dev/null || break
    xdpyinfo >/dev/null 2>&1 && break 2
    sleep 0.1
  done
done
xdpyinfo >/dev/null 2>&1 || { echo "FAIL no X server answers"; exit 1; }
export LIBGL_ALWAYS_SOFTWARE=1

shots=${WB_RENDER_SHOTS:-$work/shots}
mkdir -p "$shots" "$work/full" "$work/plain"
cp "$src/assets/saga.dat" "$work/full/"
cp /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf "$work/full/arial.ttf"
cp "$build/run/Texture1.png" "$build/run/Texture2.png" "$work/full/"
cp "$work/full/saga.dat" "$work/full/arial.ttf" "$work/plain/"

status=0
echo "== with pictures"
(cd "$work/full" && "$probe" "$shots") || status=1

echo "== without pictures"
mkdir -p "$shots/plain"
(cd "$work/plain" && "$probe" "$shots/plain" plain) >"$work/plain.out" || status=1
cat "$work/plain.out"
banner='  **********************************
  *     Textures not found!!       *
  * Switching to POOR GRAPHIC MODE *
  **********************************'
if grep -qF -- "$banner" "$work/plain.out" && ! grep -q "Textures found!" "$work/plain.out"; then
  echo "ok poor graphic mode banner"
else
  echo "FAIL poor graphic mode banner"; status=1
fi

echo "== without a video mode"
(cd "$work/full" && SDL_VIDEODRIVER=dummy "$probe" "$shots" nomode) >"$work/nomode.out" 2>"$work/nomode.err"
code=$?
if [ $code -eq 2 ] && grep -q "^Couldn't set 500x500 GL video mode: " "$work/nomode.err"; then
  echo "ok no video mode ends the program with 2"
else
  echo "FAIL no video mode: status $code, stderr: $(cat "$work/nomode.err")"; status=1
fi
exit $status
