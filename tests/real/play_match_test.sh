#!/usr/bin/env bash
# Two real programs on 127.0.0.1 play a short match as players would: connect,
# choose sides, set up, attack with combat cards (one of them a re-choice),
# click on after each fight, chat, ask for an undo and grant it, concede,
# start the next match, and quit. Checks read standard output and pixels.
#
# The server plays Harrowmere (side 1), the client the League (side 0), both
# in 500 x 500 windows. A ship standing alone in a region is drawn on the
# region's centre, so the region positions of the where tool also find ships.
# Card positions are those of the hand layout in a 500 x 500 window (where).
source "$(dirname "$0")/lib.sh"
PORT=${WB_TEST_PORT:-5661}
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; server_run=$RUN
make_run_dir; client_run=$RUN
start_x; xs=$XDISPLAY
start_x; xc=$XDISPLAY

# Pixels in a 60 x 30 box around (x, y) that belong to a ship of one side:
# the dark blue of the League's tiles and backs, or the strong red of
# Harrowmere's. Empty regions have neither.
blue_at() {
  convert "$1" -crop 60x30+$(($2 - 30))+$(($3 - 15)) +repage \
    -fx '(r<0.18&&g<0.28&&b>0.27)?1:0' -format '%[fx:int(mean*w*h+0.5)]' info:
}
red_at() {
  convert "$1" -crop 60x30+$(($2 - 30))+$(($3 - 15)) +repage \
    -fx '(r>0.55&&g<0.28&&b<0.28)?1:0' -format '%[fx:int(mean*w*h+0.5)]' info:
}
# Mean colour of a 9 x 9 box as "r g b" (0-255).
mean_at() {
  convert "$1" -crop 9x9+$(($2 - 4))+$(($3 - 4)) +repage -resize '1x1!' \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
expect_side_at() {   # file x y blue|red|empty what
  local b r
  b=$(blue_at "$1" "$2" "$3")
  r=$(red_at "$1" "$2" "$3")
  case $4 in
    blue) [ "$b" -gt 150 ] && [ "$r" -lt 30 ] || fail "$5: expected a League ship ($b blue, $r red pixels)" ;;
    red) [ "$r" -gt 150 ] && [ "$b" -lt 30 ] || fail "$5: expected a Harrowmere ship ($b blue, $r red pixels)" ;;
    empty) [ "$r" -lt 30 ] && [ "$b" -lt 30 ] || fail "$5: expected an empty region ($b blue, $r red pixels)" ;;
  esac
}
no_trouble() {
  local f
  for f in "$server_run/out.txt" "$client_run/out.txt"; do
    if grep -nE 'Refused message|Oh No!!!|oh No!|WARNING' "$f"; then fail "trouble reported in $f ($1)"; fi
  done
}
rand_log() { sed -n '/^Srand:/,$p' "$1" | grep -E '^(Srand:|Rand\.\.\.)'; }
same_draws() {
  rand_log "$server_run/out.txt" >"$server_run/rand.txt"
  rand_log "$client_run/out.txt" >"$client_run/rand.txt"
  cmp -s "$server_run/rand.txt" "$client_run/rand.txt" ||
    fail "the two ends drew different random numbers ($1): $(diff "$server_run/rand.txt" "$client_run/rand.txt" | head -n 4)"
}
region() {   # run side index -> "x y"
  "$WHERE" "$1/saga.dat" setup "$2" 500 500 | awk -v i="$3" '$1 == "region" && $2 == i { print $3, $4 }'
}
card() {     # run side card -> "x y" of the card in its hand
  "$WHERE" "$1/saga.dat" setup "$2" 500 500 | awk -v i="$3" '$1 == "card" && $2 == i { print $3, $4 }'
}
click_card() {   # display run side card
  local x y
  read -r x y < <(card "$2" "$3" "$4")
  click "$1" "$x" "$y"
}
go_on() {   # both players click to go on after a fight or the end of a match
  click "$xc" 480 170
  click "$xs" 480 170
}

start_server "$server_run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID

(cd "$client_run" && DISPLAY=$xc exec ./warboard -c -P:$PORT -n:Bob >out.txt 2>&1) &
client=$!
PIDS+=($client)
wait_window "$xc" >/dev/null
sleep 0.5
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 type --delay 40 "127.0.0.1"
DISPLAY=$xc xdotool key Return
wait_text "$client_run/out.txt" "All OK I'm accepted!"
wait_text "$server_run/out.txt" "permission granted..."
sleep 2.5   # the transition and the side buttons fading in

choose_sides "$server_run" "$xs" "$client_run" "$xc"
wait_text "$client_run/out.txt" "Srand:"
wait_text "$server_run/out.txt" "Srand:"
sleep 0.8

# ---- set-up: five ships each into chosen regions; the rest sail home -------
# League: Bomb Ketch (5) in 10, Commodore (0) in 11, Reef Lurker (1) in 12,
# Prize Sloop (2) in 13, Stonehull Bastion (3) in 14.
# Harrowmere: Chain Boat (12) in 3, Storm Cutter (11) in 1, Signal Brig (16)
# in 2, Marksman Brig (14) in 4, Rearguard Schooner (17) in 5.
place "$client_run" "$xc" 0 5 10
place "$server_run" "$xs" 1 12 3
place "$client_run" "$xc" 0 0 11
place "$server_run" "$xs" 1 11 1
place "$client_run" "$xc" 0 1 12
place "$server_run" "$xs" 1 16 2
place "$client_run" "$xc" 0 2 13
place "$server_run" "$xs" 1 14 4
place "$client_run" "$xc" 0 3 14
place "$server_run" "$xs" 1 17 5
sleep 1.6   # the ready buttons appear after a short delay and fade in
read -r x y < <(where "$client_run" setup 0 button 3)
click "$xc" "$x" "$y"
read -r x y < <(where "$server_run" setup 1 button 4)
click "$xs" "$x" "$y"
wait_text "$server_run/out.txt" "219 228 578"
wait_text "$client_run/out.txt" "219 228 578"
sleep 1.2
same_draws "after the set-up"

read -r c3x c3y < <(region "$client_run" 0 3)     # region 3 on the League's screen
read -r c10x c10y < <(region "$client_run" 0 10)
read -r c11x c11y < <(region "$client_run" 0 11)
read -r c8x c8y < <(region "$client_run" 0 8)
read -r s1x s1y < <(region "$server_run" 1 1)     # regions on Harrowmere's screen
read -r s3x s3y < <(region "$server_run" 1 3)
shot "$xc" "$client_run/p0.png"
expect_side_at "$client_run/p0.png" "$c3x" "$c3y" red "the Chain Boat's region on the League's screen"
expect_side_at "$client_run/p0.png" "$c10x" "$c10y" blue "the Bomb Ketch's region"
[ -n "$SHOTS" ] && cp "$client_run/p0.png" "$SHOTS/match_start_client.png"

# ---- first fight: the Bomb Ketch strikes the lone Chain Boat in region 3 ----
click "$xc" "$c10x" "$c10y"     # select the Bomb Ketch
click "$xc" "$c3x" "$c3y"       # attack the ship in region 3
sleep 2
click_card "$xs" "$server_run" 1 15     # Harrowmere lays Royal Volley (+3) first
sleep 1.2
click_card "$xc" "$client_run" 0 5      # the League answers with Crossing the T (+4): 7 against 6
sleep 2.2
shot "$xc" "$client_run/f1.png"
[ -n "$SHOTS" ] && cp "$client_run/f1.png" "$SHOTS/first_fight_client.png"
go_on
sleep 2
shot "$xc" "$client_run/a1.png"
shot "$xs" "$server_run/a1.png"
expect_side_at "$client_run/a1.png" "$c3x" "$c3y" blue "the Bomb Ketch after sinking the Chain Boat (League's screen)"
expect_side_at "$client_run/a1.png" "$c10x" "$c10y" empty "region 10 after the Bomb Ketch left it"
expect_side_at "$server_run/a1.png" "$s3x" "$s3y" blue "the Bomb Ketch in region 3 (Harrowmere's screen)"
no_trouble "after the first fight"

# ---- second fight: the Storm Cutter attacks; Second Thoughts makes Harrowmere choose again ----
click "$xs" "$s1x" "$s1y"       # select the Storm Cutter
click "$xs" "$s3x" "$s3y"       # attack the Bomb Ketch
sleep 2
click_card "$xc" "$client_run" 0 4      # the League lays Raking Fire (+3)
sleep 1.2
click_card "$xs" "$server_run" 1 19     # Harrowmere lays Second Thoughts: it must choose again
sleep 2
click_card "$xs" "$server_run" 1 15     # ... from its spent cards: Royal Volley again, 7 against 6
sleep 2.2
shot "$xs" "$server_run/f2.png"
[ -n "$SHOTS" ] && cp "$server_run/f2.png" "$SHOTS/second_fight_server.png"
go_on
sleep 2
shot "$xc" "$client_run/a2.png"
shot "$xs" "$server_run/a2.png"
expect_side_at "$client_run/a2.png" "$c3x" "$c3y" red "the Storm Cutter after sinking the Bomb Ketch (League's screen)"
expect_side_at "$server_run/a2.png" "$s3x" "$s3y" red "the Storm Cutter in region 3 (Harrowmere's screen)"
expect_side_at "$server_run/a2.png" "$s1x" "$s1y" empty "region 1 after the Storm Cutter left it"
no_trouble "after the second fight"

# ---- chat from Harrowmere shows on the League's screen in the opponent's colour ----
shot "$xc" "$client_run/c0.png"
before=$(count_colour "$client_run/c0.png" "rgb(1,128,255)")
DISPLAY=$xs xdotool mousemove 250 250 sleep 0.2 type --delay 30 "fair winds"
DISPLAY=$xs xdotool key Return
sleep 1
shot "$xc" "$client_run/c1.png"
after=$(count_colour "$client_run/c1.png" "rgb(1,128,255)")
[ "$after" -gt $((before + 20)) ] || fail "the chat did not reach the League's screen ($before -> $after pixels)"

# ---- a move, an undo request and its grant ----
click "$xc" "$c11x" "$c11y"     # select the Commodore
click "$xc" "$c8x" "$c8y"       # sail to region 8
sleep 1.5
shot "$xc" "$client_run/u0.png"
expect_side_at "$client_run/u0.png" "$c8x" "$c8y" blue "the Commodore in region 8"
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key ctrl+z
sleep 1.8   # the undo button fades in on the other end
read -r ux uy < <(where "$server_run" setup 1 button 5)
shot "$xs" "$server_run/u1.png"
read -r ur ug ub < <(mean_at "$server_run/u1.png" "$ux" "$uy")
[ "$ur" -gt 70 ] && [ $((ur - ub)) -gt 20 ] || fail "no undo button on Harrowmere's screen (colour $ur $ug $ub)"
[ -n "$SHOTS" ] && cp "$server_run/u1.png" "$SHOTS/undo_offer_server.png"
click "$xs" "$ux" "$uy"
sleep 1.5
shot "$xc" "$client_run/u2.png"
shot "$xs" "$server_run/u2.png"
expect_side_at "$client_run/u2.png" "$c8x" "$c8y" empty "region 8 after the undo"
expect_side_at "$client_run/u2.png" "$c11x" "$c11y" blue "the Commodore back in region 11"
read -r ur ug ub < <(mean_at "$server_run/u2.png" "$ux" "$uy")
[ $((ur - ub)) -lt 10 ] || fail "the undo button stayed on Harrowmere's screen (colour $ur $ug $ub)"
no_trouble "after the undo"

# ---- the League concedes; both go on; the next match starts ----
srand_s=$(grep -c '^Srand:' "$server_run/out.txt")
srand_c=$(grep -c '^Srand:' "$client_run/out.txt")
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key F12
sleep 1.5
[ -n "$SHOTS" ] && shot "$xs" "$SHOTS/conceded_server.png"
go_on
sleep 1.8
choose_sides "$server_run" "$xs" "$client_run" "$xc"
sleep 1.2
[ "$(grep -c '^Srand:' "$server_run/out.txt")" -gt "$srand_s" ] || fail "no next match on the server"
[ "$(grep -c '^Srand:' "$client_run/out.txt")" -gt "$srand_c" ] || fail "no next match on the client"
same_draws "at the start of the next match"
no_trouble "at the start of the next match"

# ---- the client quits; the server notices ----
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key Escape
wait_exit "$client"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "client exit status $status"
wait_text "$server_run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$server"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "server exit status $status"
echo "play match test passed"
