#!/usr/bin/env bash
# Two real programs leave the sides to chance: the client takes the side the
# server drew, both home harbours fill alike, each ready button shows only on
# its own player's screen, and a refused pair of side buttons starts nothing.
source "$(dirname "$0")/lib.sh"
PORT=${WB_TEST_PORT:-5641}
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; server_run=$RUN
make_run_dir; client_run=$RUN
start_x; xs=$XDISPLAY
start_x; xc=$XDISPLAY

# Line-buffered, so that the random-draw logs can be read while play goes on.
(cd "$server_run" && DISPLAY=$xs exec stdbuf -oL ./warboard -P:$PORT >out.txt 2>&1) &
PIDS+=($!)
wait_window "$xs" >/dev/null
wait_text "$server_run/out.txt" "Waiting for an opponent to connect (PORT: $PORT)..."
(cd "$client_run" && DISPLAY=$xc exec stdbuf -oL ./warboard -c -P:$PORT >out.txt 2>&1) &
PIDS+=($!)
wait_window "$xc" >/dev/null
sleep 0.5
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 type --delay 40 "127.0.0.1"
DISPLAY=$xc xdotool key Return
wait_text "$client_run/out.txt" "All OK I'm accepted!"
sleep 1.8

# The colour of one pixel as "r g b".
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:
}
# The random-draw log of an end from its first restart on.
draws() { sed -n '/^Srand:/,$p' "$1/out.txt" | grep -E '^(Srand:|Rand\.\.\.)'; }

# Both leave it to chance (button 2), the server first.
read -r x y < <(where "$server_run" choose 1 button 2)
click "$xs" "$x" "$y"
read -r x y < <(where "$client_run" choose 0 button 2)
click "$xc" "$x" "$y"
wait_text "$client_run/out.txt" "Srand:"
server_side=$(grep -E '^Rand\.\.\.[01] \(2\)$' "$server_run/out.txt" | tail -n1 | sed -E 's/^Rand\.\.\.([01]).*/\1/')
[ -n "$server_side" ] || fail "the server drew no side"
client_side=$((1 - server_side))
echo "server plays side $server_side, client side $client_side"
sleep 1.2
[ -n "$SHOTS" ] && shot "$xc" "$SHOTS/sides_client_setup.png"

# Each end sets out its own pieces: blue for side 0, red for side 1.
check_own_colour() {
  local display=$1 side=$2 file=$3 x y r g b
  shot "$display" "$file"
  read -r x y < <(where "$run_of_side" setup "$side" piece $((9 * side)))
  read -r r g b < <(pixel "$file" "$x" "$y")
  if [ "$side" -eq 0 ]; then
    [ "$b" -gt $((r + 30)) ] || fail "side 0's own piece is not blue on its screen ($r $g $b)"
  else
    [ "$r" -gt $((b + 30)) ] || fail "side 1's own piece is not red on its screen ($r $g $b)"
  fi
}
run_of_side=$server_run; check_own_colour "$xs" "$server_side" "$server_run/s_setup.png"
run_of_side=$client_run; check_own_colour "$xc" "$client_side" "$client_run/c_setup.png"

if [ "$server_side" -eq 0 ]; then
  run0=$server_run; x0=$xs; run1=$client_run; x1=$xc
else
  run0=$client_run; x0=$xc; run1=$server_run; x1=$xs
fi

# Side 0 first: its fifth placement fills its home harbour on both ends.
for k in 0 1 2 3 4; do place "$run0" "$x0" 0 $k $((10 + k)); done
sleep 1.5
for k in 0 1 2 3 4; do place "$run1" "$x1" 1 $((9 + k)) $((1 + k)); done
sleep 1.8

# The ready buttons: each only on its own player's screen.
lit() {  # display, run, viewing side, button -> 0 when the spot is dark
  local display=$1 run=$2 side=$3 button=$4 file x y r g b
  file="$run/ready_$button.png"
  shot "$display" "$file"
  read -r x y < <(where "$run" setup "$side" button "$button")
  read -r r g b < <(pixel "$file" "$x" "$y")
  [ $((r + g + b)) -gt 60 ]
}
lit "$x0" "$run0" 0 3 || fail "side 0's ready button is missing on its screen"
lit "$x1" "$run1" 1 4 || fail "side 1's ready button is missing on its screen"
lit "$x0" "$run0" 0 4 && fail "side 1's ready button shows on side 0's screen"
lit "$x1" "$run1" 1 3 && fail "side 0's ready button shows on side 1's screen"
[ -n "$SHOTS" ] && cp "$run0/ready_3.png" "$SHOTS/sides_ready_side0.png"

# Both completions drew the same numbers from the same restarts.
[ "$(draws "$server_run")" = "$(draws "$client_run")" ] || {
  diff <(draws "$server_run") <(draws "$client_run") >&2
  fail "the two ends drew different numbers during the set-up"
}

read -r x y < <(where "$run0" setup 0 button 3); click "$x0" "$x" "$y"
sleep 0.6
lit "$x1" "$run1" 1 3 || fail "side 0's ready is not shown to side 1 once pressed"
read -r x y < <(where "$run1" setup 1 button 4); click "$x1" "$x" "$y"
wait_text "$server_run/out.txt" "219 228 578"
wait_text "$client_run/out.txt" "219 228 578"
[ "$(draws "$server_run")" = "$(draws "$client_run")" ] || fail "the two ends drew different numbers at the start of play"

# Side 0's player concedes; both click on and the side choice returns.
DISPLAY=$x0 xdotool mousemove 250 250 sleep 0.2 key F12
sleep 1.2
[ -n "$SHOTS" ] && shot "$x1" "$SHOTS/sides_conceded_side1.png"
click "$xs" 250 250
click "$xc" 250 250
sleep 1.5
# The server asks for side 1 (button 0) and the client leaves it to chance: refused.
restarts=$(grep -c '^Srand:' "$server_run/out.txt")
read -r x y < <(where "$server_run" choose "$server_side" button 0); click "$xs" "$x" "$y"
read -r x y < <(where "$client_run" choose "$client_side" button 2); click "$xc" "$x" "$y"
sleep 1.5
[ "$(grep -c '^Srand:' "$server_run/out.txt")" -eq "$restarts" ] || fail "a refused pair of side buttons started a match"
# Matching requests start the next match.
read -r x y < <(where "$server_run" choose "$server_side" button 0); click "$xs" "$x" "$y"
read -r x y < <(where "$client_run" choose "$client_side" button 1); click "$xc" "$x" "$y"
for _ in $(seq 50); do
  [ "$(grep -c '^Srand:' "$server_run/out.txt")" -gt "$restarts" ] && break
  sleep 0.1
done
[ "$(grep -c '^Srand:' "$server_run/out.txt")" -gt "$restarts" ] || fail "matching side buttons started no match"
sleep 1
[ -n "$SHOTS" ] && shot "$xs" "$SHOTS/sides_second_match_server.png"
run_of_side=$server_run; check_own_colour "$xs" 1 "$server_run/s_setup2.png"
run_of_side=$client_run; check_own_colour "$xc" 0 "$client_run/c_setup2.png"
echo "match sides test passed"
