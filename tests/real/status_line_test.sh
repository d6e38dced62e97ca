#!/usr/bin/env bash
# Two real programs show a status line above the console at all times: its
# pixels change on both ends from the side choice to the set-up, to the
# first move and to the opponent's turn, and it holds light text each time.
source "$(dirname "$0")/lib.sh"
PORT=$(free_port)
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; server_run=$RUN
make_run_dir; client_run=$RUN
start_x; xs=$XDISPLAY
start_x; xc=$XDISPLAY

start_server "$server_run" "$xs" "$PORT"
(cd "$client_run" && DISPLAY=$xc exec ./warboard -c -P:"$PORT" >out.txt 2>&1) &
PIDS+=($!)
wait_window "$xc" >/dev/null
sleep 0.5
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 type --delay 40 "127.0.0.1"
DISPLAY=$xc xdotool key Return
wait_text "$client_run/out.txt" "All OK I'm accepted!"
sleep 1.8

# The band above the four-line console of a 500 x 500 window: the console
# panel reaches 53 pixels up, the status line at most three rows above it.
BAND_TOP=396
BAND_HEIGHT=51
band() {  # display, file: the screenshot cropped to the status band
  local full="$2.full.png"
  shot "$1" "$full"
  convert "$full" -crop "500x$BAND_HEIGHT+0+$BAND_TOP" +repage "$2"
}
# The status text is drawn in the console's system colour.
text_pixels() { count_colour "$1" "rgb(204,204,204)"; }
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" -gt 100 ]; }
expect_text() {
  local n
  n=$(text_pixels "$1")
  [ "$n" -gt 40 ] || fail "no status text in $1 ($n pixels)"
}

step_shots() {  # name: both ends' bands, checked for text
  band "$xs" "$server_run/status_$1.png"
  band "$xc" "$client_run/status_$1.png"
  expect_text "$server_run/status_$1.png"
  expect_text "$client_run/status_$1.png"
  if [ -n "$SHOTS" ]; then
    cp "$server_run/status_$1.png.full.png" "$SHOTS/status_${1}_server.png"
    cp "$client_run/status_$1.png.full.png" "$SHOTS/status_${1}_client.png"
  fi
}

step_shots choose

# The server asks for side 1, the client for side 0.
choose_sides "$server_run" "$xs" "$client_run" "$xc"
sleep 1.5
step_shots setup
for end in server_run client_run; do
  differs "${!end}/status_choose.png" "${!end}/status_setup.png" || fail "$end: the status line stayed the same from the side choice to the set-up"
done

for k in 0 1 2 3 4; do place "$client_run" "$xc" 0 $k $((10 + k)); done
for k in 0 1 2 3 4; do place "$server_run" "$xs" 1 $((9 + k)) $((1 + k)); done
read -r x y < <(where "$client_run" setup 0 button 3); click "$xc" "$x" "$y"
read -r x y < <(where "$server_run" setup 1 button 4); click "$xs" "$x" "$y"
wait_text "$server_run/out.txt" "219 228 578"
wait_text "$client_run/out.txt" "219 228 578"
sleep 1.2
step_shots move
for end in server_run client_run; do
  differs "${!end}/status_setup.png" "${!end}/status_move.png" || fail "$end: the status line stayed the same from the set-up to the first move"
done
# The two players read different words: one moves, the other waits.
differs "$server_run/status_move.png" "$client_run/status_move.png" || fail "both ends show the same status while only side 0 moves"

# Side 0 (the client) sails from Turtle Bank into Widow's Drift: the turn passes.
read -r x y < <(where "$client_run" setup 0 region 10); click "$xc" "$x" "$y"
read -r x y < <(where "$client_run" setup 0 region 6); click "$xc" "$x" "$y"
sleep 1.5
step_shots reply
for end in server_run client_run; do
  differs "${!end}/status_move.png" "${!end}/status_reply.png" || fail "$end: the status line did not change when the turn passed"
done

# The expanded console (Return on an empty chat line) lifts the status line
# with its upper edge: the status rows stay whole, no log line drawn into them.
DISPLAY=$xs xdotool mousemove 250 250 key Return
sleep 0.8
shot "$xs" "$server_run/expanded.png"
[ -n "$SHOTS" ] && cp "$server_run/expanded.png" "$SHOTS/status_expanded_server.png"
# The same rows as in the compact view (the band on the 245-pixel panel,
# as high as on the 53-pixel one), none of their text under the panel.
convert "$server_run/expanded.png" -crop "500x36+0+$((500 - 245 - 36))" +repage "$server_run/expanded_band.png"
convert "$server_run/status_reply.png.full.png" -crop "500x36+0+$((500 - 53 - 36))" +repage "$server_run/compact_band.png"
open_rows=$(text_pixels "$server_run/expanded_band.png")
compact_rows=$(text_pixels "$server_run/compact_band.png")
echo "status text pixels: $compact_rows over the compact console, $open_rows over the expanded one"
[ "$compact_rows" -gt 200 ] || fail "no status rows over the compact console ($compact_rows pixels)"
[ "$open_rows" -ge $((compact_rows - 3)) ] && [ "$open_rows" -le $((compact_rows + 3)) ] ||
  fail "the status rows over the expanded console are not whole ($open_rows pixels against $compact_rows)"
DISPLAY=$xs xdotool key Return
sleep 0.5

# A narrow window still shows the status line above its console.
DISPLAY=$xs xdotool windowsize "$(wait_window "$xs")" 400 400
sleep 1.2
shot "$xs" "$server_run/narrow.png"
convert "$server_run/narrow.png" -crop "400x60+0+287" +repage "$server_run/narrow_band.png"
expect_text "$server_run/narrow_band.png"
[ -n "$SHOTS" ] && cp "$server_run/narrow.png" "$SHOTS/status_narrow_server.png"
echo "status line test passed"
