#!/usr/bin/env bash
# The real program's board clicks against a scripted peer on 127.0.0.1: a side
# button pressed with the right button, set-up placements, the ready button, a
# move that attacks the clicked enemy piece, the wheel, and the clicks to
# continue after the peer concedes. Every line the program sends is checked.
source "$(dirname "$0")/lib.sh"
PORT=${WB_INPUT_TEST_PORT:-5659}
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; run=$RUN
start_x; xs=$XDISPLAY

start_server "$run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID

# A scripted peer; everything the program sends from here on is kept, one line each.
join_peer "$run" "$PORT"
sleep 2.0   # the transition and the side buttons fading in

send() { peer_send "$1"; }
sent_count() { wc -l <"$run/peer.txt"; }
# Waits until the program has sent n lines in all.
wait_lines() {
  local n=$1
  for _ in $(seq 100); do
    [ "$(sent_count)" -ge "$n" ] && return 0
    sleep 0.1
  done
  cat "$run/peer.txt" >&2
  fail "expected $n lines from the program"
}

# Side choice: the peer asks for side 0; the program's player asks for side 1
# with the right mouse button. Its P must come before the G of the match.
send "P 1"
sleep 0.3
read -r x y < <(where "$run" choose 1 button 0)
click "$xs" "$x" "$y" 3
wait_lines 2
sed -n 1p "$run/peer.txt" | grep -qx "P 0" || fail "first line was not P 0"
sed -n 2p "$run/peer.txt" | grep -qE '^G 0 [0-9]+$' || fail "second line was not the G of side 0"
sleep 1.0

# Set-up: five placements by clicks; the home region fills itself.
for k in 0 1 2 3 4; do
  read -r x y < <(where "$run" setup 1 piece $((12 + k)))
  click "$xs" "$x" "$y"
  read -r x y < <(where "$run" setup 1 region $((1 + k)))
  click "$xs" "$x" "$y"
done
wait_lines 7
for k in 0 1 2 3 4; do
  sed -n "$((3 + k))p" "$run/peer.txt" | grep -qE "^W $((12 + k)) $((1 + k)) [01]$" ||
    fail "placement $k: '$(sed -n "$((3 + k))p" "$run/peer.txt")'"
done
for k in 0 1 2 3 4; do send "W $((2 + k)) $((10 + k)) 0"; done
send "R 3"
sleep 1.6   # the ready button appears after a short delay and fades in
read -r x y < <(where "$run" setup 1 button 4)
click "$xs" "$x" "$y"
wait_lines 8
sed -n 8p "$run/peer.txt" | grep -qx "R 4" || fail "ready line was '$(sed -n 8p "$run/peer.txt")'"
wait_text "$run/out.txt" "219 228 578"
sleep 1.0

# Side 0 (the peer) moves piece 2 from region 10 to region 6. The program's
# player selects piece 14 in region 3 and clicks the lone enemy in region 6.
send "M 2 6 0"
sleep 1.2
read -r x3 y3 < <(where "$run" setup 1 region 3)
read -r x6 y6 < <(where "$run" setup 1 region 6)
shot "$xs" "$run/before_select.png"
click "$xs" "$x3" "$y3"
sleep 0.5
shot "$xs" "$run/selected.png"
[ -n "$SHOTS" ] && cp "$run/selected.png" "$SHOTS/input_selected.png"
changed=$(compare -metric AE "$run/before_select.png" "$run/selected.png" null: 2>&1 | awk '{ print int($1) }')
[ "$changed" -gt 300 ] || fail "selecting piece 14 did not lift it ($changed pixels changed)"
[ "$(sent_count)" -eq 8 ] || fail "a selection sent a line"
# The wheel over the board only scrolls the log.
click "$xs" "$x6" "$y6" 4
click "$xs" "$x6" "$y6" 5
click "$xs" "$x6" "$y6"
wait_lines 9
sed -n 9p "$run/peer.txt" | grep -qx "M 14 6 10" || fail "the attack was '$(sed -n 9p "$run/peer.txt")'"
sleep 1.5
shot "$xs" "$run/attack.png"
[ -n "$SHOTS" ] && cp "$run/attack.png" "$SHOTS/input_attack.png"

# The peer concedes in the middle of the fight; one click continues, a second
# one adds nothing while the peer has not clicked.
send "V"
sleep 1.0
click "$xs" 250 250
click "$xs" 250 250
sleep 0.5
wait_lines 10
sed -n 10p "$run/peer.txt" | grep -qx "c" || fail "the click to continue sent '$(sed -n 10p "$run/peer.txt")'"
[ "$(sent_count)" -eq 10 ] || { cat "$run/peer.txt" >&2; fail "unexpected lines after the click to continue"; }
send "c"
sleep 1.5
shot "$xs" "$run/next_match.png"
[ -n "$SHOTS" ] && cp "$run/next_match.png" "$SHOTS/input_next_match.png"
# Back at the side choice: a side button answers again.
read -r x y < <(where "$run" choose 1 button 1)
click "$xs" "$x" "$y"
wait_lines 11
sed -n 11p "$run/peer.txt" | grep -qx "P 1" || fail "no side choice after the match: '$(sed -n 11p "$run/peer.txt")'"

kill "$PEER_READER" 2>/dev/null
wait "$PEER_READER" 2>/dev/null
exec 4<&-
wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$server"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "server exit status $status"
grep -q "Refused message" "$run/out.txt" && fail "the program refused a line of the peer"
grep -qE "Oh No!!!|oh No!" "$run/out.txt" && fail "inconsistent state reported"
echo "board clicks test passed"
