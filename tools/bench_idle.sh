#!/usr/bin/env bash
# Measures the running game (not a test): start-up time to the connection
# screen, CPU use of both ends while idle in a match, and the delay from a
# line's arrival to its redraw.
# Usage: tools/bench_idle.sh [build folder]   (needs Xvfb and xdotool)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
export WB_BUILD_DIR=${1:-$here/build}
source "$here/tests/real/lib.sh"
PORT=5690

make_run_dir; S=$RUN
make_run_dir; C=$RUN
start_x; xs=$XDISPLAY
start_x; xc=$XDISPLAY

# Start-up: from exec to the waiting line on the connection screen.
t0=$(date +%s.%N)
(cd "$S" && DISPLAY=$xs exec ./warboard -P:$PORT >out.txt 2>&1) &
server=$!; PIDS+=($server)
wait_text "$S/out.txt" "Waiting for an opponent" 300
wait_window "$xs" >/dev/null
t1=$(date +%s.%N)
echo "start-up to the connection screen: $(echo "($t1 - $t0) * 1000" | bc | cut -d. -f1) ms"

(cd "$C" && DISPLAY=$xc exec ./warboard -c -P:$PORT -c:127.0.0.1 >out.txt 2>&1) &
client=$!; PIDS+=($client)
wait_window "$xc" >/dev/null
sleep 0.5
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key Return
wait_text "$C/out.txt" "All OK I'm accepted!"
sleep 2.5
read -r x y < <(where "$S" choose 1 button 0); click "$xs" "$x" "$y"
read -r x y < <(where "$C" choose 0 button 1); click "$xc" "$x" "$y"
sleep 3   # set-up screen, every animation finished
DISPLAY=$xs xdotool mousemove 5 5
DISPLAY=$xc xdotool mousemove 5 5
sleep 1

cpu() {  # percent of one core used by a process over a few seconds
  local pid=$1 secs=5 a b hz
  hz=$(getconf CLK_TCK)
  a=$(awk '{print $14 + $15}' /proc/$pid/stat)
  sleep $secs
  b=$(awk '{print $14 + $15}' /proc/$pid/stat)
  echo "scale=2; ($b - $a) * 100 / ($hz * $secs)" | bc
}
echo "idle CPU, server end: $(cpu $server) % of one core"
echo "idle CPU, client end: $(cpu $client) % of one core"

# Arrival to redraw: a chat line typed on the client appears on the server.
shot "$xs" "$S/a.png"
base=$(count_colour "$S/a.png" "rgb(1,128,255)")
DISPLAY=$xc xdotool type --delay 0 "ping"
t0=$(date +%s%N)
DISPLAY=$xc xdotool key Return
for _ in $(seq 200); do
  shot "$xs" "$S/b.png"
  n=$(count_colour "$S/b.png" "rgb(1,128,255)")
  [ "$n" -gt "$base" ] && break
done
t1=$(date +%s%N)
echo "chat line from Return on one end to pixels on the other (includes screenshot time): $(( (t1 - t0) / 1000000 )) ms"
