#!/usr/bin/env bash
# ./play.sh --computer starts the window and the computer player on a free
# port; the computer connects, and closing the window ends both.
source "$(dirname "$0")/lib.sh"
SRC=$(cd "$(dirname "$0")/../.." && pwd)
start_x; xs=$XDISPLAY
log=$(mktemp /tmp/wb_play.XXXXXX); TMPDIRS+=("$log")
(cd "$SRC" && DISPLAY=$xs exec ./play.sh --computer >"$log" 2>&1) &
play=$!
PIDS+=($play)
id=$(wait_window "$xs")
wait_text "$log" "permission granted..." 600
bot=$(pgrep -P "$play" -f warboard-bot | head -n1)
[ -n "$bot" ] || fail "no computer player is running"
sleep 1
# The window is closed as a player closes it: Escape quits the game.
DISPLAY=$xs xdotool mousemove 250 250 sleep 0.2 key Escape
wait_exit "$play"; [ "$EXIT_STATUS" -eq 0 ] || fail "play.sh ended with $EXIT_STATUS"
for _ in $(seq 50); do kill -0 "$bot" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$bot" 2>/dev/null || fail "the computer player outlived the game"
echo "play.sh --computer: both started, both ended"
