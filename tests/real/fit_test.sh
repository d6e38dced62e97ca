#!/usr/bin/env bash
# Everything fits in every window: the real program against a scripted peer
# on 127.0.0.1, through the side choice, the set-up, an undo offer and a
# fight, each seen at 400x400, 500x500, 636x780, 1000x500 and full screen.
# The program writes the window rectangles of every frame (WB_RECT_DUMP);
# every object's picking rectangle must lie inside the window above the
# console and its status line as drawn (the status line as high as the
# tallest status text needs at the window's width), nothing may overlap the
# undo button, no lifted fighter may lie under the hover panel or over
# another ship, and the hover panel's text stays inside the panel.
source "$(dirname "$0")/lib.sh"
SHOTS=${WB_SHOT_DIR:-}
SCREEN=1280x1024
PORT=$(free_port)
make_run_dir; run=$RUN
start_x "$SCREEN"; xs=$XDISPLAY
dump="$run/rects.txt"

(cd "$run" && DISPLAY=$xs WB_RECT_DUMP="$dump" exec ./warboard -s -f -P:"$PORT" -n:Ann >out.txt 2>&1) &
game=$!
PIDS+=($game)
id=$(wait_window "$xs")
wait_text "$run/out.txt" "Waiting for an opponent to connect (PORT: $PORT)..."

exec 4<>"/dev/tcp/127.0.0.1/$PORT" || fail "cannot connect to the server"
printf 'Hello_I_m _Eve\r\n' >&4
IFS= read -r -t 10 answer <&4 || fail "no answer to the greeting"
wait_text "$run/out.txt" "permission granted..."
while IFS= read -r line; do printf '%s\n' "${line%$'\r'}"; done <&4 >"$run/peer.txt" &
reader=$!
PIDS+=($reader)
send() { printf '%s\r\n' "$1" >&4; }
sleep 2.0   # the transition and the side buttons fading in

geometry() { DISPLAY=$xs xdotool getwindowgeometry "$id" | awk '/Geometry/ { print $2 }'; }
# Waits until the last frame written is of the given size.
wait_dump() {
  local w=$1 h=$2
  for _ in $(seq 100); do
    [ -f "$dump" ] && [ "$(head -n1 "$dump" | awk '{ print $2 "x" $3 }')" = "${w}x${h}" ] && return 0
    sleep 0.1
  done
  fail "no frame of ${w}x${h} was drawn (last: $(head -n1 "$dump" 2>/dev/null))"
}
# The middle of an object of the last frame: centre <kind> <index>.
centre() {
  awk -v k="$1" -v i="$2" '$1 == k && $2 == i { print int(($3 + $5) / 2), int(($4 + $6) / 2) }' "$dump"
}
# Clicks an object where the last frame drew it.
click_object() {
  local x y
  read -r x y < <(centre "$1" "$2")
  [ -n "$x" ] || fail "no $1 $2 was drawn"
  click "$xs" "$x" "$y"
}
# Checks the rectangles of the last frame against the rules of the window
# layout; prints what it found, fails with the offending objects.
check_dump() {
  local label=$1 want_panel=$2
  python3 - "$dump" "$label" "$want_panel" <<'PY' || fail "$label: the layout does not fit"
import sys
path, label, want_panel = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
rows = [l.split() for l in open(path) if l.strip()]
w, h, phase = (int(v) for v in rows[0][1:4])
things = [(r[0], int(r[1]), *map(int, r[2:6]), int(r[6])) for r in rows[1:]]
bad = []
def overlap(a, b):
    return min(a[4], b[4]) - max(a[2], b[2]) > 0 and min(a[5], b[5]) - max(a[3], b[3]) > 0
one = lambda kind: [t for t in things if t[0] == kind][0]
status, console = one("status"), one("console")
# The strip the board leaves free: the compact console (53 pixels) and the
# status line as this frame drew it; the fit's own reserve must hold it.
limit = min(status[3] if status[5] > status[3] else console[3], one("reserve")[3])
if status[5] > status[3] and status[5] != console[3]:
    bad.append(f"the status line {status[2:6]} does not sit on the console {console[2:6]}")
if console[3] < h - 53:
    bad.append(f"the console {console[2:6]} is not in its compact view")
objects = [t for t in things if t[0] not in ("console", "status", "reserve")]
for t in objects:
    kind, i, l, top, r, b, lifted = t
    if l < 0 or top < 0 or r > w or b > h:
        bad.append(f"{kind} {i} ({l},{top})-({r},{b}) lies outside the {w}x{h} window")
    elif b > limit:
        bad.append(f"{kind} {i} ({l},{top})-({r},{b}) reaches below {limit}, into the status line or the console")
for f in [t for t in objects if t[0] == "piece" and t[6] == 1]:
    for t in objects:
        if t[0] == "piece" and t is not f and t[6] == 0 and overlap(f, t):
            bad.append(f"lifted piece {f[1]} {f[2:6]} lies over piece {t[1]} {t[2:6]}")
undo = [t for t in things if t[0] == "button" and t[1] == 5]
for u in undo:
    for t in things:
        if t is not u and overlap(u, t):
            bad.append(f"{t[0]} {t[1]} overlaps the undo button")
panel = [t for t in things if t[0] == "panel"]
if want_panel and not panel:
    bad.append("no hover panel was drawn")
for p in panel:
    for t in things:
        if t[0] == "piece" and t[6] == 1 and overlap(p, t):
            bad.append(f"lifted piece {t[1]} lies under the hover panel")
drawn = {}
for t in objects:
    drawn[t[0]] = drawn.get(t[0], 0) + 1
print(f"{label}: {w}x{h} phase {phase}, free below {limit}: " + ", ".join(f"{n} {k}" for k, n in sorted(drawn.items())) +
      (f"; undo {undo[0][2:6]}" if undo else "") + (f"; panel {panel[0][2:6]}" if panel else ""))
for b in bad:
    print("  " + b)
sys.exit(1 if bad else 0)
PY
}
# A screenshot of the window alone.
snap() {
  local name=$1 w=$2 h=$3
  shot "$xs" "$run/$name.png"
  convert "$run/$name.png" -crop "${w}x${h}+0+0" +repage "$run/$name.png"
  [ -n "$SHOTS" ] && cp "$run/$name.png" "$SHOTS/fit_$name.png"
  return 0
}
# Sizes the window (or full screen), lets the frame settle, points at an
# object when asked (so that the hover panel shows) and checks the frame.
see() {
  local stage=$1 size=$2 hover=$3 want_panel=0 w h x y
  if [ "$size" = full ]; then
    w=${SCREEN%x*}; h=${SCREEN#*x}
    [ "$(geometry)" = "$SCREEN" ] || DISPLAY=$xs xdotool key ctrl+Return
  else
    w=${size%x*}; h=${size#*x}
    [ "$(geometry)" = "$SCREEN" ] && { DISPLAY=$xs xdotool key ctrl+Return; wait_dump 500 500; }
    DISPLAY=$xs xdotool windowsize "$id" "$w" "$h"
  fi
  wait_dump "$w" "$h"
  sleep 0.6
  if [ -n "$hover" ]; then
    # The window without the panel, to tell the panel's text from the board.
    DISPLAY=$xs xdotool mousemove 0 0
    sleep 0.3
    shot "$xs" "$run/bare.png"
    read -r x y < <(centre $hover)
    [ -n "$x" ] || fail "$stage $size: no $hover to point at"
    DISPLAY=$xs xdotool mousemove "$x" "$y"
    want_panel=1
    sleep 0.4
  fi
  check_dump "$stage $size" "$want_panel"
  snap "${stage}_${size}" "$w" "$h"
  [ -n "$hover" ] && panel_text_inside "$stage $size" "$run/${stage}_${size}.png"
  return 0
}
# The hover panel's text stays inside the panel: below the panel's lower
# edge, across its columns, the window is the same as without the panel.
panel_text_inside() {
  local label=$1 with=$2 l t r b
  read -r l t r b < <(awk '$1 == "panel" { print $3, $4, $5, $6 }' "$dump")
  [ -n "$l" ] || fail "$label: no hover panel in the dump"
  local below=$(( h - b - 1 ))
  [ "$below" -gt 0 ] || return 0
  local crop="$(( r - l ))x${below}+${l}+$(( b + 1 ))"
  convert "$with" -crop "$crop" +repage "$run/below_with.png"
  convert "$run/bare.png" -crop "$crop" +repage "$run/below_bare.png"
  local differ
  differ=$(compare -metric AE "$run/below_with.png" "$run/below_bare.png" null: 2>&1) || true
  [ "${differ%% *}" = 0 ] || fail "$label: $differ pixels below the hover panel ($l,$t)-($r,$b) changed with it: its text runs out of it"
}
every_size() {
  local stage=$1 hover=$2
  for size in full 500x500 400x400 636x780 1000x500; do see "$stage" "$size" "$hover"; done
  see "$stage" 500x500 "$hover"
}

# Started in full screen, at the screen's size.
wait_dump "${SCREEN%x*}" "${SCREEN#*x}"
every_size choose ""

# Side choice: the peer asks for side 0, the program's player for side 1.
send "P 1"
sleep 0.3
click_object button 0
wait_text "$run/peer.txt" "G 0"
sleep 1.5

# Set-up: five placements by clicks; the home harbour fills itself.
for k in 0 1 2 3 4; do
  click_object piece $((12 + k))
  click_object region $((1 + k))
done
sleep 1.0
every_size setup "region 7"

for k in 0 1 2 3 4; do send "W $((2 + k)) $((10 + k)) 0"; done
send "R 3"
sleep 1.6
click_object button 4
wait_text "$run/peer.txt" "R 4"
sleep 1.5

# The peer moves and asks to take the move back: the undo button shows
# while the player points at a region.
send "M 2 6 0"
sleep 1.2
send "u"
sleep 1.2
every_size undo "region 4"

# The player's ship in region 3 attacks the peer's in region 6: both rise
# and grow; the player points at a region.
read -r x3 y3 < <(centre region 3)
read -r x6 y6 < <(centre region 6)
click "$xs" "$x3" "$y3"
click "$xs" "$x6" "$y6"
wait_text "$run/peer.txt" "M 14 6"
sleep 1.5
every_size fight "region 4"

kill "$reader" 2>/dev/null
exec 4<&-
wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$game"
grep -q "Refused message" "$run/out.txt" && fail "the program refused a line of the peer"
grep -qE "Oh No!!!|oh No!" "$run/out.txt" && fail "inconsistent state reported"
echo "fit test passed"
