#!/usr/bin/env bash
# The game window against the computer player: the human chooses Harrowmere
# and sets up by clicks; the computer, asking for the League, sets up and
# makes the first move of the match, which the window shows.
source "$(dirname "$0")/lib.sh"
PORT=$(free_port)
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; run=$RUN
start_x; xs=$XDISPLAY

start_server "$run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID
(cd "$run" && exec ./warboard-bot -c:127.0.0.1 -P:"$PORT" -b:1 -w:100 -v >bot.txt 2>&1) &
bot=$!
PIDS+=($bot)
wait_text "$run/out.txt" "permission granted..."
wait_text "$run/bot.txt" "Extensions: order digest"
sleep 2.5   # the transition and the side buttons fading in
# Button 0 asks for Harrowmere (side 1); the computer asks for the League.
read -r x y < <(where "$run" choose 1 button 0)
click "$xs" "$x" "$y"
wait_text "$run/out.txt" "Srand:"
sleep 1.5
[ -n "$SHOTS" ] && shot "$xs" "$SHOTS/computer_setup.png"
for k in 0 1 2 3 4; do
  read -r x y < <(where "$run" setup 1 piece $((11 + k)))
  click "$xs" "$x" "$y"
  read -r x y < <(where "$run" setup 1 region $((1 + k)))
  click "$xs" "$x" "$y"
done
sleep 1.6   # the ready button fades in
read -r x y < <(where "$run" setup 1 button 4)
click "$xs" "$x" "$y"
wait_text "$run/out.txt" "Digest at turn 1:" 600
# The League moves first: the computer's first move of the match reaches
# the window, which takes it without a word (a move that ends the turn
# brings the next digest; an attack opens a fight).
wait_text "$run/bot.txt" "Computer plays: M " 600
sleep 1.5
[ -n "$SHOTS" ] && shot "$xs" "$SHOTS/computer_first_move.png"
diff <(grep '^Digest at turn' "$run/out.txt" | head -n 1) <(grep '^Digest at turn' "$run/bot.txt" | head -n 1) \
  || fail "the window and the computer disagree"
! grep -qF "Refused message" "$run/out.txt" || fail "the game refused a line of the computer"
# Closing the window ends the computer player too.
kill "$server"
wait_exit "$bot"; [ "$EXIT_STATUS" -eq 0 ] || fail "the computer player ended with $EXIT_STATUS"
grep -qF "OPPONENT DISCONNETTED!" "$run/bot.txt" || fail "the computer did not see the game leave"
echo "computer window: set up against the computer and saw its first move"
