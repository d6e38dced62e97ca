#!/usr/bin/env bash
# A recorded match played back by warboard-replay: the game window (Ann,
# the League, the server) against the computer player (Harrowmere) sets up
# and concedes before its first move, while every ship of Harrowmere is
# still face down on its screen. The window records the match into
# matches/; warboard-replay of that record, jumped to the match's end, must
# show the same final screen as the window did (pixels of the scene compared; the
# console and the status line, which tell different things, are left out).
# warboard-replay on a file that is no record ends at once with status 3 and
# one line.
source "$(dirname "$0")/lib.sh"
PORT=$(free_port)
SHOTS=${WB_SHOT_DIR:-}
make_run_dir; run=$RUN
start_x; xs=$XDISPLAY

# A file that is no record: one line, status 3, no window.
printf 'hello\n' > "$run/not_a_record.txt"
(cd "$run" && DISPLAY=$xs ./warboard-replay not_a_record.txt >no_record.txt 2>&1)
status=$?
[ "$status" -eq 3 ] || fail "warboard-replay on a non-record ended with $status"
[ "$(wc -l <"$run/no_record.txt")" -eq 1 ] || { cat "$run/no_record.txt"; fail "more than one line for a non-record"; }
grep -qF "no record" "$run/no_record.txt" || fail "the line does not say it is no record"
(cd "$run" && DISPLAY=$xs ./warboard-replay >usage.txt 2>&1)
[ $? -eq 255 ] || fail "warboard-replay without a file did not end with -1"

start_server "$run" "$xs" "$PORT" -n:Ann
server=$SERVER_PID
(cd "$run" && exec ./warboard-bot -c:127.0.0.1 -P:"$PORT" -n:Robo -b:0 -w:100 -v >bot.txt 2>&1) &
bot=$!
PIDS+=($bot)
wait_text "$run/out.txt" "permission granted..."
wait_text "$run/bot.txt" "Extensions: order digest"
sleep 2.5
# The window asks for the League (button 1), the computer for Harrowmere.
read -r x y < <(where "$run" choose 1 button 1)
click "$xs" "$x" "$y"
wait_text "$run/out.txt" "Srand:"
sleep 1.5
for k in 0 1 2 3 4; do
  read -r x y < <(where "$run" setup 0 piece "$k")
  click "$xs" "$x" "$y"
  read -r x y < <(where "$run" setup 0 region $((10 + k)))
  click "$xs" "$x" "$y"
done
sleep 1.6
read -r x y < <(where "$run" setup 0 button 3)
click "$xs" "$x" "$y"
# The set-up is over and the League moves first: nothing of Harrowmere is
# shown yet. The League concedes (F12); the end turns every ship face up.
wait_text "$run/out.txt" "Digest at turn 1:" 600
sleep 1.5
DISPLAY=$xs xdotool mousemove 495 470 sleep 0.2 key F12
for _ in $(seq 300); do
  grep -qs "^end " "$run"/matches/*.txt && break
  sleep 0.1
done
grep -qs "^end " "$run"/matches/*.txt || { cat "$run"/matches/*.txt >&2; fail "the concession did not end the match"; }
DISPLAY=$xs xdotool mousemove 1000 760
sleep 2.5
shot "$xs" "$run/window_end.png"
[ -n "$SHOTS" ] && cp "$run/window_end.png" "$SHOTS/replay_window_end.png"
kill "$server"
wait_exit "$bot"

# The record: one file named for its time and the opponent, complete.
records=("$run"/matches/*_Robo.txt)
[ "${#records[@]}" -eq 1 ] && [ -f "${records[0]}" ] || { ls -la "$run/matches" >&2; fail "no record of the match"; }
record=${records[0]}
head -n 1 "$record" | grep -qx "warboard-match-record 2" || fail "the record has no header"
grep -qx "end 1 4 conceded" "$record" || { cat "$record" >&2; fail "the record does not end by the concession"; }
grep -q "^k [0-9a-f]\{16\}$" "$record" || fail "the record has no key after the end"
! grep -q " withheld$" "$record" || grep -q "^r " "$record" || fail "the opponent's lines were not shown after the end"

# The replay on a display of its own, jumped to the end of the record.
start_x; xr=$XDISPLAY
(cd "$run" && DISPLAY=$xr exec ./warboard-replay "$record" >replay.txt 2>&1) &
replay=$!
PIDS+=($replay)
wait_window "$xr" >/dev/null
sleep 1
# End goes to the match's last picture: the computer player's click after
# the concession, which leads into the next match's choice of sides, is left
# for Right (or a second End).
DISPLAY=$xr xdotool mousemove 495 470 sleep 0.2 key End
wait_text "$run/replay.txt" "Replay: The match is over after"
grep -qE "^Replay: ([0-9]+) of \1 digests checked" "$run/replay.txt" || { cat "$run/replay.txt" >&2; fail "not every digest was checked"; }
DISPLAY=$xr xdotool mousemove 1000 760
sleep 2.5
shot "$xr" "$run/replay_end.png"
[ -n "$SHOTS" ] && cp "$run/replay_end.png" "$SHOTS/replay_end.png"

# The scene above the status line must be the same picture.
area=500x400+0+0
convert "$run/window_end.png" -crop "$area" +repage "$run/window_scene.png"
convert "$run/replay_end.png" -crop "$area" +repage "$run/replay_scene.png"
diff_pixels=$(compare -metric AE -fuzz 3% "$run/window_scene.png" "$run/replay_scene.png" null: 2>&1 | head -n 1 |
  awk '{ print int($1) }')
# Two ships of the same height overlap in an order that the frames drawn
# before left (the draw order takes one sorting pass a frame), which a
# replay jumping to the end does not repeat: a strip where they overlap may
# differ (a few hundred pixels). A ship out of place, or face down where it
# should be face up, changes a thousand pixels and more.
[ "$diff_pixels" -le 600 ] || fail "the replay's final screen differs from the window's in $diff_pixels pixels"
# And the replay really draws the match: the pictures are not both empty.
colours=$(convert "$run/replay_scene.png" -format '%k' info:)
[ "$colours" -gt 100 ] || fail "the replay's window shows almost nothing ($colours colours)"

# Its status line tells the place in the record, not the player's phase
# text that the window showed there.
band=500x40+0+407
convert "$run/window_end.png" -crop "$band" +repage "$run/window_status.png"
convert "$run/replay_end.png" -crop "$band" +repage "$run/replay_status.png"
status_pixels=$(compare -metric AE "$run/window_status.png" "$run/replay_status.png" null: 2>&1 | head -n 1 |
  awk '{ print int($1) }')
[ "$status_pixels" -gt 150 ] || fail "the replay's status line says what the window's said ($status_pixels pixels differ)"

# A second End plays the closing clicks to the record's end.
DISPLAY=$xr xdotool mousemove 495 470 sleep 0.2 key End
wait_text "$run/replay.txt" "Replay: End of the record"

DISPLAY=$xr xdotool mousemove 250 250 sleep 0.2 key Escape
wait_exit "$replay"
[ "$EXIT_STATUS" -eq 0 ] || fail "warboard-replay ended with $EXIT_STATUS"
echo "replay: the record of a conceded match replays to the window's final screen ($diff_pixels pixels differ)"
