#!/usr/bin/env bash
# The real program's window against a scripted peer on 127.0.0.1: chat text in
# the asked colours, full screen and back, a resize to 800 x 600 and back.
source "$(dirname "$0")/../real/lib.sh"
PORT=${WB_RENDER_PORT:-$((21000 + $$ % 4000))}
SHOTS=${WB_RENDER_SHOTS:-}
make_run_dir
# A private X server that answers; two servers starting together can race for
# one display number, and the loser goes away: start again then.
for attempt in 1 2 3; do
  start_x; xs=$XDISPLAY
  for _ in $(seq 50); do DISPLAY=$xs xdpyinfo >/dev/null 2>&1 && break 2; sleep 0.1; done
done
DISPLAY=$xs xdpyinfo >/dev/null 2>&1 || fail "no X server answers"
[ -f "$RUN/Texture1.png" ] && [ -f "$RUN/Texture2.png" ] || fail "the pictures are missing from build/run"

(cd "$RUN" && DISPLAY=$xs exec ./warboard -P:$PORT >out.txt 2>&1) &
game=$!
PIDS+=($game)
id=$(wait_window "$xs")
wait_text "$RUN/out.txt" "Waiting for an opponent to connect (PORT: $PORT)..."
grep -qF "Textures found!" "$RUN/out.txt" || fail "the pictures were not found"

# The peer greets, says one line of chat and keeps the connection open.
python3 - "$PORT" "$RUN/peer.txt" <<'PY' &
import socket, sys, time
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.sendall(b"Hello_I_m _Bot\n")
log = open(sys.argv[2], "w", buffering=1)
f = s.makefile("rb")
log.write(f.readline().decode(errors="replace"))
time.sleep(1.0)
s.sendall(b"! Fair winds from the bot\n")
for line in f:
    log.write(line.decode(errors="replace"))
PY
PIDS+=($!)
wait_text "$RUN/peer.txt" "Ok_I_m"
sleep 2.5

geometry() { DISPLAY=$xs xdotool getwindowgeometry "$id" | awk '/Geometry/ { print $2 }'; }
# Pixels of one exact colour inside a part of the screen (WxH+X+Y).
count_in() {
  local file=$1 area=$2 colour=$3
  convert "$file" -crop "$area" +repage -fill black +opaque "$colour" -fill white -opaque "$colour" \
    -format '%[fx:mean*w*h]' info: | awk '{ printf "%d\n", $1 + 0.5 }'
}
snap() { shot "$xs" "$RUN/$1.png"; [ -n "$SHOTS" ] && cp "$RUN/$1.png" "$SHOTS/real_$1.png"; return 0; }
# Waits (up to 10 s) for the window to take a size.
wait_geometry() {
  for _ in $(seq 50); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.2; done
  fail "the window is $(geometry), not $1"
}
# Takes screenshots (up to 10 s) until a part of the screen holds more than
# min pixels of a colour; prints the last count.
wait_colour() {
  local name=$1 area=$2 colour=$3 min=$4 n=0
  for _ in $(seq 20); do
    snap "$name"
    n=$(count_in "$RUN/$name.png" "$area" "$colour")
    [ "$n" -gt "$min" ] && break
    sleep 0.5
  done
  echo "$n"
}

DISPLAY=$xs xdotool mousemove 250 200
wait_geometry 500x500
n=$(wait_colour window 500x60+0+440 "rgb(1,128,255)" 20)
[ "$n" -gt 20 ] || fail "the opponent's chat is not drawn in 1,128,255 ($n pixels)"
n=$(count_in "$RUN/window.png" 500x60+0+440 "rgb(255,128,1)")
[ "$n" -eq 0 ] || fail "the opponent's chat shows red and blue swapped ($n pixels)"

# Our own chat line, sent to the peer and shown in 255,128,1.
DISPLAY=$xs xdotool type --delay 30 "ahoy there"
DISPLAY=$xs xdotool key Return
wait_text "$RUN/peer.txt" "! ahoy there"
n=$(wait_colour chat 500x60+0+440 "rgb(255,128,1)" 20)
[ "$n" -gt 20 ] || fail "our own chat is not drawn in 255,128,1 ($n pixels)"

# Full screen at the desktop size, and back to the window.
DISPLAY=$xs xdotool key ctrl+Return
wait_geometry 1024x768
n=$(wait_colour fullscreen 1024x60+0+708 "rgb(1,128,255)" 20)
[ "$n" -gt 20 ] || fail "full screen: the console is not at the bottom of the screen ($n pixels)"
DISPLAY=$xs xdotool key ctrl+Return
wait_geometry 500x500

# A larger window gets a new mode; the console follows the new bottom edge.
DISPLAY=$xs xdotool windowsize "$id" 800 600
wait_geometry 800x600
DISPLAY=$xs xdotool mousemove 400 300
n=$(wait_colour resized 800x60+0+540 "rgb(1,128,255)" 20)
[ "$n" -gt 20 ] || fail "800x600: the console is not at the new bottom edge ($n pixels)"
DISPLAY=$xs xdotool windowsize "$id" 500 500
wait_geometry 500x500
n=$(wait_colour back 500x60+0+440 "rgb(1,128,255)" 20)
[ "$n" -gt 20 ] || fail "back at 500x500: the console is not at the bottom ($n pixels)"

DISPLAY=$xs xdotool key Escape
wait_exit "$game"
[ "$EXIT_STATUS" -eq 0 ] || fail "Escape ended the program with $EXIT_STATUS"
echo "ok real display test"
