#!/usr/bin/env bash
# The real program against a scripted peer: the regions a selected ship may
# go to glow, and only those the list of legal actions names (in the set-up
# and in a turn), and the banner over the board at the end of a match says
# who won, and goes once both players have clicked on.
source "$(dirname "$0")/lib.sh"
PORT=$(free_port)
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; run=$RUN
start_x; xs=$XDISPLAY

# The program prints every new set of destinations with the legal actions it
# came from and the window rectangles of the regions.
export WB_TRACE_TARGETS=1
start_server "$run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID

join_peer "$run" "$PORT"
sleep 2.0
send() { peer_send "$1"; }
sent_count() { wc -l <"$run/peer.txt"; }
wait_lines() { wait_peer_lines "$run" "$1"; }

# Changed pixels (in thousandths) of one rectangle between two pictures.
changed_share() {
  local a=$1 b=$2 l=$3 t=$4 r=$5 btm=$6 w h n
  w=$((r - l + 1)); h=$((btm - t + 1))
  convert "$a" -crop "${w}x${h}+${l}+${t}" +repage "$run/crop_a.png"
  convert "$b" -crop "${w}x${h}+${l}+${t}" +repage "$run/crop_b.png"
  n=$(compare -metric AE -fuzz 6% "$run/crop_a.png" "$run/crop_b.png" null: 2>&1 | awk '{ print int($1) }')
  echo $((1000 * n / (w * h)))
}

# Checks the glow of one selection: every region the legal actions of the
# piece name changed a lot, every other region (but the piece's own, where
# it rises) hardly at all. Arguments: before picture, after picture, piece,
# the piece's own region or -1.
check_glow() {
  local before=$1 after=$2 piece=$3 own=$4 expected shown r l t rr b share
  wait_text "$run/out.txt" "Targets of piece $piece:"
  # The legal actions printed with that set; a placement or a move of the piece names its region.
  expected=$(grep -A1 "^Targets of piece $piece:" "$run/out.txt" | tail -n1 | grep -oE "\[(W|M|E) $piece [0-9]+ [0-9]+\]" |
    awk '$3 != "-100]" { print $3 }' | sort -un | tr '\n' ' ')
  shown=$(grep "^Targets of piece $piece:" "$run/out.txt" | tail -n1 | cut -d: -f2 | tr ' ' '\n' | grep . | sort -un | tr '\n' ' ')
  [ -n "$expected" ] || fail "no legal destination of piece $piece was listed"
  [ "$expected" = "$shown" ] || fail "piece $piece: the list names '$expected', the set is '$shown'"
  for r in $(seq 0 15); do
    read -r l t rr b < <(grep "^Region $r at " "$run/out.txt" | tail -n1 | awk '{ print $4, $5, $6, $7 }')
    share=$(changed_share "$before" "$after" "$l" "$t" "$rr" "$b")
    if echo " $expected " | grep -q " $r "; then
      echo "piece $piece: region $r glows ($share/1000 changed)"
      [ "$share" -ge 250 ] || fail "region $r, named by the legal actions of piece $piece, changed only $share/1000"
    elif [ "$r" -ne "$own" ]; then
      [ "$share" -le 30 ] || fail "region $r, not a destination of piece $piece, changed $share/1000"
    fi
  done
}

# Points at a piece (its hover panel then shows in both pictures, so only
# the selection differs), takes <name>_before.png, clicks it and takes
# <name>_glow.png once it has risen.
select_with_shots() {
  local x=$1 y=$2 name=$3
  DISPLAY=$xs xdotool mousemove "$x" "$y"
  sleep 0.8
  shot "$xs" "$run/${name}_before.png"
  DISPLAY=$xs xdotool click 1
  sleep 0.8
  shot "$xs" "$run/${name}_glow.png"
  [ -n "$SHOTS" ] && cp "$run/${name}_glow.png" "$SHOTS/hud_${name}_glow.png"
  return 0
}

# Sides: the peer takes side 0, the program's player side 1.
send "P 1"
sleep 0.3
read -r x y < <(where "$run" choose 1 button 0)
click "$xs" "$x" "$y"
wait_lines 2
sleep 1.2

# Set-up: piece 12 waits beside the board.
read -r x y < <(where "$run" setup 1 piece 12)
select_with_shots "$x" "$y" setup
check_glow "$run/setup_before.png" "$run/setup_glow.png" 12 -1
read -r x y < <(where "$run" setup 1 region 1)
click "$xs" "$x" "$y"
for k in 1 2 3 4; do place "$run" "$xs" 1 $((12 + k)) $((1 + k)); done
wait_lines 7
for k in 0 1 2 3 4; do send "W $((2 + k)) $((10 + k)) 0"; done
send "R 3"
sleep 1.6
read -r x y < <(where "$run" setup 1 button 4)
click "$xs" "$x" "$y"
wait_lines 8
sleep 1.0

# The peer (side 0) moves; the program's player selects piece 14 in region 3.
send "M 2 6 0"
sleep 1.2
read -r x y < <(where "$run" setup 1 region 3)
select_with_shots "$x" "$y" move
check_glow "$run/move_before.png" "$run/move_glow.png" 14 3
[ "$(sent_count)" -eq 8 ] || fail "a selection sent a line"

# Two clicks 0.3 s apart where piece 14 cannot sail (Port Sorrel, region 15)
# log one reason in the console; a third one more than a second later logs
# it again.
read -r x y < <(where "$run" setup 1 region 15)
DISPLAY=$xs xdotool mousemove "$x" "$y" click 1 sleep 0.3 click 1
sleep 0.4
shot "$xs" "$run/reason.png"
[ -n "$SHOTS" ] && cp "$run/reason.png" "$SHOTS/hud_reason.png"
sleep 1.2
DISPLAY=$xs xdotool mousemove "$x" "$y" sleep 0.2 click 1
sleep 0.6
shot "$xs" "$run/reason_again.png"
# The console's newest log line sits 17 pixels above the window's bottom
# edge, each older one 12 pixels higher: compare the two newest lines.
# The panel's gradient differs row by row: compare only the text's own pixels.
line_strip() {
  convert "$1" -crop 500x12+0+$((500 - 29 - 12 * $2)) +repage \
    -fill black +opaque "rgb(204,204,204)" -fill white -opaque "rgb(204,204,204)" "$3"
}
differ() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }
# The refused click wrote a new newest line.
line_strip "$run/move_glow.png" 0 "$run/quiet0.png"
line_strip "$run/reason.png" 0 "$run/reason0.png"
d_reason=$(differ "$run/quiet0.png" "$run/reason0.png")
echo "newest log line differs by $d_reason text pixels after two quick refused clicks"
[ "$d_reason" -gt 100 ] || fail "the refused click logged no reason"
line_strip "$run/reason.png" 0 "$run/once0.png"
line_strip "$run/reason.png" 1 "$run/once1.png"
line_strip "$run/reason_again.png" 0 "$run/twice0.png"
line_strip "$run/reason_again.png" 1 "$run/twice1.png"
d_once=$(differ "$run/once0.png" "$run/once1.png")
d_new=$(differ "$run/once0.png" "$run/twice0.png")
d_old=$(differ "$run/once0.png" "$run/twice1.png")
echo "newest lines differ by: $d_once pixels after two quick clicks; the late click's line by $d_new, the line before it by $d_old"
[ "$d_once" -gt 50 ] || fail "two quick clicks logged the reason twice ($d_once differing text pixels)"
[ "$d_new" -lt 10 ] && [ "$d_old" -lt 10 ] ||
  fail "two quick clicks and a late one did not log two lines ($d_new, $d_old differing pixels)"
[ "$(sent_count)" -eq 8 ] || fail "a refused click sent a line"

# The end of a match: the peer concedes. A banner stands over the middle of
# the board: its rim is one gold line far longer than any region's glow.
glow_run=$(longest_gold_run "$run/move_glow.png" 500x500+0+0)
DISPLAY=$xs xdotool mousemove 5 495
send "V"
sleep 0.6
shot "$xs" "$run/banner.png"
[ -n "$SHOTS" ] && cp "$run/banner.png" "$SHOTS/hud_banner.png"
banner_run=$(longest_gold_run "$run/banner.png" 500x500+0+0)
echo "longest gold line: $glow_run pixels with the glow, $banner_run with the banner"
[ "$glow_run" -lt 150 ] || fail "the glow alone drew a gold line of $glow_run pixels"
[ "$banner_run" -ge 250 ] || fail "no banner over the board (longest gold line $banner_run pixels)"
# One click on: this player is done, the banner's last line now waits for the opponent.
click "$xs" 250 250
wait_lines 9
sed -n 9p "$run/peer.txt" | grep -qx "c" || fail "the click to continue sent '$(sed -n 9p "$run/peer.txt")'"
DISPLAY=$xs xdotool mousemove 5 495
sleep 0.5
shot "$xs" "$run/banner_waiting.png"
[ -n "$SHOTS" ] && cp "$run/banner_waiting.png" "$SHOTS/hud_banner_waiting.png"
[ "$(longest_gold_run "$run/banner_waiting.png" 500x500+0+0)" -ge 250 ] || fail "the banner left before the opponent clicked"
convert "$run/banner.png" -crop 500x60+0+280 +repage "$run/last_a.png"
convert "$run/banner_waiting.png" -crop 500x60+0+280 +repage "$run/last_b.png"
waiting_changed=$(compare -metric AE -fuzz 6% "$run/last_a.png" "$run/last_b.png" null: 2>&1 | awk '{ print int($1) }')
[ "$waiting_changed" -ge 100 ] || fail "the banner's last line did not change after the click ($waiting_changed pixels)"
send "c"
sleep 0.6
shot "$xs" "$run/after_banner.png"
after_run=$(longest_gold_run "$run/after_banner.png" 500x500+0+0)
[ "$after_run" -lt 150 ] || fail "the banner stayed after both clicked (gold line of $after_run pixels)"

leave_peer
wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$server"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "server exit status $status"
grep -q "Refused message" "$run/out.txt" && fail "the program refused a line of the peer"
echo "hud board test passed"
