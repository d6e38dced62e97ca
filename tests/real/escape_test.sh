#!/usr/bin/env bash
# A server end opens its window under X and quits with status 0 on Escape.
source "$(dirname "$0")/lib.sh"
make_run_dir; run=$RUN
cd "$run"
start_x; display=$XDISPLAY
DISPLAY=$display ./warboard -P:5612 >out.txt 2>&1 &
pid=$!
PIDS+=($pid)
win=$(wait_window "$display")
wait_text out.txt "Waiting for an opponent to connect (PORT: 5612)..."
grep -q "Textures found!" out.txt || fail "textures were not found"
DISPLAY=$display xdotool mousemove 100 100 sleep 0.2 key Escape
wait_exit "$pid"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
echo "escape test passed"
