#!/bin/sh
# Prints the frame-time benchmark under a private Xvfb (not part of the tests).
# bench_frame.sh <build dir> [frames]
set -u
build=$(cd "$1" && pwd)
frames=${2:-300}
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for i in $(seq 150); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
for i in $(seq 150); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
cp "$src/assets/saga.dat" "$build/run/Texture1.png" "$build/run/Texture2.png" "$work/"
cp /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf "$work/arial.ttf"
cd "$work" && "$build/tests/bench_frame" "$frames" 500 500 1024 768 | grep -v -e '^Srand' -e '^Rand' -e '^Loading' -e '^Textures' -e '^Cursor' -e '^[0-9]* [0-9]* [0-9]*$'
