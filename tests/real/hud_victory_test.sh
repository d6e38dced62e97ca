#!/usr/bin/env bash
# A match won on the board, in the real program against a scripted peer:
# Harrowmere (the program's player) leaves the Crown Galleon alone in Gull
# Rocks, the League's Bomb Ketch attacks her there, the League's card is
# the stronger and the Galleon sinks. The banner over the board names the
# loser's result and the rule, and the log tells the fight and the end.
source "$(dirname "$0")/lib.sh"
PORT=$(free_port)
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; run=$RUN
start_x; xs=$XDISPLAY

start_server "$run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID
join_peer "$run" "$PORT"
sleep 2.0
wait_lines() { wait_peer_lines "$run" "$1"; }

# Sides: the peer takes side 0 (the League), the program's player side 1.
peer_send "P 1"
sleep 0.3
read -r x y < <(where "$run" choose 1 button 0)
click "$xs" "$x" "$y"
wait_lines 2
sleep 1.2

# Set-up: the Galleon (piece 9) alone in Gull Rocks (region 1), four more
# ships one to a region; Greyhaven fills itself with the rest.
place "$run" "$xs" 1 9 1
for k in 1 2 3 4; do place "$run" "$xs" 1 $((11 + k)) $((1 + k)); done
wait_lines 7
for k in 0 1 2 3 4; do peer_send "W $((2 + k)) $((10 + k)) 0"; done
peer_send "R 3"
sleep 1.6
read -r x y < <(where "$run" setup 1 button 4)
click "$xs" "$x" "$y"
wait_lines 8
sleep 1.0

# The League's Bomb Ketch (piece 5, in region 13) attacks the lone Galleon.
peer_send "M 5 1 0"
sleep 2.0
shot "$xs" "$run/attacked.png"
# The player chooses Chain Shot (card 11, adds 1): 5 + 1 against the
# Ketch's 3 and the League's Crossing the T (card 5, adds 4).
read -r x y < <(where "$run" setup 1 card 11)
[ -n "$x" ] || fail "no place of card 11"
click "$xs" "$x" "$y"
wait_lines 9
sed -n 9p "$run/peer.txt" | grep -qx "C 11" || fail "the card click sent '$(sed -n 9p "$run/peer.txt")'"
peer_send "C 5"
kill -0 "$server" 2>/dev/null || fail "the program ended during the fight"
sleep 3.0
# The fight is told ("... = 7 against ... = 6"), both click to continue,
# and the sunken Galleon ends the match.
shot "$xs" "$run/fought.png"
[ "$(longest_gold_run "$run/fought.png" 500x500+0+0)" -lt 150 ] || fail "a banner before the fight was acknowledged"
click "$xs" 250 250
wait_lines 10
sed -n 10p "$run/peer.txt" | grep -qx "c" || fail "the click to continue sent '$(sed -n 10p "$run/peer.txt")'"
peer_send "c"
sleep 2.0
DISPLAY=$xs xdotool mousemove 5 495
sleep 0.5
shot "$xs" "$run/victory.png"
[ -n "$SHOTS" ] && cp "$run/victory.png" "$SHOTS/hud_victory_banner.png"
banner_run=$(longest_gold_run "$run/victory.png" 500x500+0+0)
echo "longest gold line after the Galleon sank: $banner_run pixels"
[ "$banner_run" -ge 250 ] || fail "no banner over the board after a victory on the board (gold line of $banner_run pixels)"
# The match is over for both: the click on the banner sends "c".
click "$xs" 250 250
wait_lines 11
sed -n 11p "$run/peer.txt" | grep -qx "c" || fail "the click on the banner sent '$(sed -n 11p "$run/peer.txt")'"

leave_peer
wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$server"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "server exit status $status"
grep -q "Refused message" "$run/out.txt" && fail "the program refused a line of the peer"
grep -qE "Oh No!!!|oh No!" "$run/out.txt" && fail "inconsistent state reported"
echo "hud victory test passed"
