#!/usr/bin/env bash
# Two real programs whose lines cross: ten times the player to move asks for
# an undo, and his move and the opponent's grant are clicked at the same
# moment on the two screens. Both ends must end every round in the same
# position (their digest lines agree line by line, nothing out of sync, no
# line refused), and the match must go on afterwards.
#
# The client connects through a line tap on 127.0.0.1 that passes every byte
# on at once and writes down each line with its direction, so the test can
# tell from the counts the lines carry whether a round really crossed: a
# client action crossed when the server had sent actions the client had not
# seen yet when it acted. The server plays side 1, the client side 0, both in
# 500 x 500 windows, with the set-up of the two programs test.
source "$(dirname "$0")/lib.sh"
SHOTS=${WB_SHOT_DIR:-}
ROUNDS=${WB_CROSSING_ROUNDS:-10}
PORT=$(free_port)
TAP_PORT=$(free_port)
while [ "$TAP_PORT" = "$PORT" ]; do TAP_PORT=$(free_port); done
make_run_dir; server_run=$RUN
make_run_dir; client_run=$RUN
start_x; xs=$XDISPLAY
start_x; xc=$XDISPLAY
tap_log=$client_run/tap.txt
# A failure shows the last lines that passed and what each end printed.
fail() {
  echo "FAIL: $*" >&2
  echo "--- line tap (last 40)" >&2; tail -n 40 "$tap_log" >&2
  echo "--- server" >&2; tail -n 25 "$server_run/out.txt" >&2
  echo "--- client" >&2; tail -n 25 "$client_run/out.txt" >&2
  exit 1
}
started=$(now_ms)

# ---- the line tap: client <-> tap <-> server ----
python3 - "$TAP_PORT" "$PORT" "$tap_log" <<'PY' &
import select, socket, sys, time
tap_port, server_port, record = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", tap_port))
listener.listen(1)
log = open(record, "w")
log.write("ready\n")
log.flush()
listener.settimeout(120)
client, _ = listener.accept()
server = socket.create_connection(("127.0.0.1", server_port))
for s in (client, server):
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
peer = {client: server, server: client}
name = {client: "c>s", server: "s>c"}
pending = {client: b"", server: b""}
deadline = time.time() + 600
while time.time() < deadline:
    ready, _, _ = select.select([client, server], [], [], 1.0)
    closed = False
    for s in ready:
        data = s.recv(65536)
        if not data:
            closed = True
            break
        peer[s].sendall(data)
        pending[s] += data
        while b"\n" in pending[s]:
            line, pending[s] = pending[s].split(b"\n", 1)
            log.write("%s %s\n" % (name[s], line.rstrip(b"\r").decode("latin-1")))
        log.flush()
    if closed:
        break
for s in (client, server):
    s.close()
PY
PIDS+=($!)
for _ in $(seq 100); do grep -q '^ready' "$tap_log" 2>/dev/null && break; sleep 0.1; done
grep -q '^ready' "$tap_log" 2>/dev/null || fail "the line tap did not start"

# Line-buffered standard output, so that digest lines can be read as they come.
(cd "$server_run" && DISPLAY=$xs exec stdbuf -oL ./warboard -s -P:"$PORT" -n:Ann >out.txt 2>&1) &
server=$!
PIDS+=($server)
wait_window "$xs" >/dev/null
wait_text "$server_run/out.txt" "Waiting for an opponent to connect (PORT: $PORT)..."
(cd "$client_run" && DISPLAY=$xc exec stdbuf -oL ./warboard -c -P:"$TAP_PORT" -n:Bob >out.txt 2>&1) &
client=$!
PIDS+=($client)
wait_window "$xc" >/dev/null
sleep 0.5
DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 type --delay 40 "127.0.0.1"
DISPLAY=$xc xdotool key Return
wait_text "$client_run/out.txt" "All OK I'm accepted!"
wait_text "$server_run/out.txt" "permission granted..."
for f in "$server_run/out.txt" "$client_run/out.txt"; do
  wait_text "$f" "Extensions: order digest"
done
grep -qxF 'c>s Hello_I_m _Bob +wb:order,digest,resume' "$tap_log" || fail "the client's greeting: $(grep -m1 '^c>s' "$tap_log")"
grep -qxF 's>c Ok_I_m Ann +wb:order,digest,resume' "$tap_log" || fail "the server's answer: $(grep -m1 '^s>c' "$tap_log")"
sleep 2.5   # the transition and the side buttons fading in

choose_sides "$server_run" "$xs" "$client_run" "$xc"
wait_text "$client_run/out.txt" "Srand:"
sleep 0.8
for k in 0 1 2 3 4; do
  place "$client_run" "$xc" 0 $k $((10 + k))
  place "$server_run" "$xs" 1 $((9 + k)) $((1 + k))
done
sleep 1.6   # the ready buttons appear after a short delay and fade in
read -r x y < <(where "$client_run" setup 0 button 3)
click "$xc" "$x" "$y"
read -r x y < <(where "$server_run" setup 1 button 4)
click "$xs" "$x" "$y"
wait_text "$server_run/out.txt" "219 228 578"
wait_text "$client_run/out.txt" "219 228 578"
sleep 1.2

# ---- helpers for the rounds ----
digests() { grep -E '^Digest at turn [0-9]+: [0-9a-f]{16}$' "$1/out.txt"; }
digest_count() { digests "$1" | wc -l; }
no_trouble() {
  local f
  for f in "$server_run/out.txt" "$client_run/out.txt"; do
    if grep -nE 'Out of sync|Refused message|Oh No!!!|oh No!|WARNING' "$f"; then fail "trouble reported in $f ($1)"; fi
  done
}
same_digests() {
  digests "$server_run" >"$server_run/digests.txt"
  digests "$client_run" >"$client_run/digests.txt"
  cmp -s "$server_run/digests.txt" "$client_run/digests.txt" ||
    fail "the two ends printed different digests ($1): $(diff "$server_run/digests.txt" "$client_run/digests.txt" | head -n 6)"
}
# Mean colour of a 9 x 9 box as "r g b" (0-255).
mean_at() {
  convert "$1" -crop 9x9+$(($2 - 4))+$(($3 - 4)) +repage -resize '1x1!' \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
# The screen point of the piece in list entry k of a region holding n pieces.
slot_at() {   # run side region n k -> "x y"
  "$WHERE" "$1/saga.dat" setup "$2" 500 500 | awk -v r="$3" -v n="$4" -v k="$5" \
    '$1 == "slot" && $2 == r && $3 == n && $4 == k { print $5, $6 }'
}
# Waits until both ends have settled: the server has answered every client
# action, each end has printed as many digests as the other and sent each
# of them, and the tap has passed nothing for a while. False after about 20 s.
wait_quiet() {
  local size last=-1 still=0 sent acked ds dc
  for _ in $(seq 200); do
    size=$(wc -l <"$tap_log")
    if [ "$size" = "$last" ]; then still=$((still + 1)); else still=0; fi
    last=$size
    sent=$(grep -c '^c>s #o ' "$tap_log")
    acked=$(grep '^s>c #a ' "$tap_log" | tail -n1 | awk '{ print $3 }')
    ds=$(digest_count "$server_run")
    dc=$(digest_count "$client_run")
    if [ "$still" -ge 6 ] && [ "${acked:-0}" = "$sent" ] && [ "$ds" = "$dc" ] &&
      [ "$(grep -c '^s>c #d ' "$tap_log")" = "$ds" ] && [ "$(grep -c '^c>s #d ' "$tap_log")" = "$dc" ]; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# Whether the client action numbered n (from 1) crossed a server action: its
# line carries how many server actions the client had taken; the server had
# sent as many as its action lines before its "#a n" answer.
crossed_action() {
  awk -v n="$1" '
    $1 == "s>c" && $2 == "#o" { server++ }
    $1 == "s>c" && $2 == "#a" && $3 == n { sent = server; answered = 1 }
    $1 == "c>s" && $2 == "#o" { if (++mine == n) stamp = $3 }
    END { exit !(answered && stamp < sent) }' "$tap_log"
}

# Pixels in a 60 x 30 box around (x, y) that belong to a ship of one side:
# the dark blue of the League's (side 0) tiles and backs, or the strong red
# of Harrowmere's (side 1). Empty regions have neither.
blue_at() {
  convert "$1" -crop 60x30+$(($2 - 30))+$(($3 - 15)) +repage \
    -fx '(r<0.18&&g<0.28&&b>0.27)?1:0' -format '%[fx:int(mean*w*h+0.5)]' info:
}
red_at() {
  convert "$1" -crop 60x30+$(($2 - 30))+$(($3 - 15)) +repage \
    -fx '(r>0.55&&g<0.28&&b<0.28)?1:0' -format '%[fx:int(mean*w*h+0.5)]' info:
}
# Every region between the homes shows what the moves made of it: empty, or
# one ship of the side that keeps to it.
check_board() {   # run side screenshot what
  local r x y b red want
  for r in $(seq 1 14); do
    read -r x y < <(where "$1" setup "$2" region "$r")
    b=$(blue_at "$3" "$x" "$y")
    red=$(red_at "$3" "$x" "$y")
    if [ "${count[$r]}" -eq 0 ]; then
      want=empty
      [ "$b" -lt 30 ] && [ "$red" -lt 30 ] && continue
    elif [ "$r" -ge 7 ] && [ "$r" -ne 9 ]; then
      want="a ship of side 0"
      [ "$b" -gt 150 ] && [ "$red" -lt 30 ] && continue
    else
      want="a ship of side 1"
      [ "$red" -gt 150 ] && [ "$b" -lt 30 ] && continue
    fi
    fail "$4: region $r should hold $want ($b blue, $red red pixels)"
  done
}

# Each side's moves, in order: "from to", every one into an empty region.
# Side 0 keeps to regions 7, 8 and 10-15, side 1 to 0-6 and 9, so no move
# ever starts a fight and each stays legal whatever the other side has done.
plan0=("10 7" "12 8" "13 10" "14 12" "15 13" "15 14")
plan1=("3 6" "5 9" "1 3" "2 5" "0 1" "0 2")
next0=0
next1=0
# Pieces standing in each region (both sides), kept up to date as moves land.
count=(4 1 1 1 1 1 0 0 0 0 1 1 1 1 1 4)
side_to_move=0
read -r ux uy < <(where "$server_run" setup 1 button 5)
read -r cux cuy < <(where "$client_run" setup 0 button 5)

# The requester's planned move: sets from, to, sx sy (its piece) and dx dy.
planned_move() {
  local side=$1 run=$2 move
  if [ "$side" -eq 0 ]; then move=${plan0[$next0]:-}; else move=${plan1[$next1]:-}; fi
  [ -n "$move" ] || fail "side $side has no planned move left"
  read -r from to <<<"$move"
  [ "${count[$to]}" -eq 0 ] || fail "planned move $from -> $to: region $to is not empty"
  read -r sx sy < <(slot_at "$run" "$side" "$from" "${count[$from]}" 0)
  read -r dx dy < <(where "$run" setup "$side" region "$to")
}
move_landed() {
  count[$from]=$((count[$from] - 1))
  count[$to]=$((count[$to] + 1))
  if [ "$side_to_move" -eq 0 ]; then next0=$((next0 + 1)); else next1=$((next1 + 1)); fi
  side_to_move=$((1 - side_to_move))
}

no_trouble "after the set-up"
same_digests "after the set-up"
[ "$(digest_count "$server_run")" -ge 1 ] || fail "no digest line at the start of play"

crossings=0
withdrawn=0
granted=0
moved=0
play_started=$(now_ms)
for round in $(seq "$ROUNDS"); do
  round_started=$(now_ms)
  if [ "$side_to_move" -eq 0 ]; then
    rr=$client_run; xr=$xc; gr=$server_run; xg=$xs; bx=$ux; by=$uy; rdir="c>s"; gdir="s>c"
  else
    rr=$server_run; xr=$xs; gr=$client_run; xg=$xc; bx=$cux; by=$cuy; rdir="s>c"; gdir="c>s"
  fi
  planned_move "$side_to_move" "$rr"
  ds=$(digest_count "$server_run")
  dc=$(digest_count "$client_run")
  ws=$(grep -c '^Withdrawn: ' "$server_run/out.txt")
  wc_=$(grep -c '^Withdrawn: ' "$client_run/out.txt")
  mark=$(wc -l <"$tap_log")
  client_actions=$(grep -c '^c>s #o ' "$tap_log")

  # The player to move asks for an undo; the opponent's screen shows the
  # button. Both pointers rest below the board first, where no hover panel
  # opens over the button.
  DISPLAY=$xg xdotool mousemove 490 490
  DISPLAY=$xr xdotool mousemove 490 490 sleep 0.2 key ctrl+z
  shown=0
  for _ in $(seq 60); do
    if tail -n +"$((mark + 1))" "$tap_log" | grep -qE "^$rdir #o [0-9]+ u$"; then
      shot "$xg" "$gr/undo.png"
      read -r r g b < <(mean_at "$gr/undo.png" "$bx" "$by")
      if [ "$r" -gt 70 ] && [ $((r - b)) -gt 20 ]; then shown=1; break; fi
    fi
    sleep 0.2
  done
  [ -n "$SHOTS" ] && cp "$gr/undo.png" "$SHOTS/crossing_last_offer.png"
  [ "$shown" -eq 1 ] || fail "round $round: no undo button on the opponent's screen (colour ${r:-?} ${g:-?} ${b:-?})"
  [ -n "$SHOTS" ] && cp "$gr/undo.png" "$SHOTS/crossing_offer_$round.png"

  # The requester selects his piece; both pointers wait on their targets.
  click "$xr" "$sx" "$sy"
  DISPLAY=$xr xdotool mousemove "$dx" "$dy"
  DISPLAY=$xg xdotool mousemove "$bx" "$by"
  sleep 0.25
  # The move and the grant at the same moment.
  ( DISPLAY=$xr xdotool click 1 ) &
  first=$!
  ( DISPLAY=$xg xdotool click 1 ) &
  wait "$first" $!
  wait_quiet || fail "round $round: the two ends did not settle"

  # Whatever came first, the offer is over on the granter's screen.
  DISPLAY=$xg xdotool mousemove 490 490
  sleep 0.15
  shot "$xg" "$gr/after.png"
  read -r r g b < <(mean_at "$gr/after.png" "$bx" "$by")
  [ $((r - b)) -lt 10 ] || fail "round $round: the undo button stayed on the granter's screen (colour $r $g $b)"

  round_lines=$(tail -n +"$((mark + 1))" "$tap_log")
  move_sent=0; grant_sent=0
  grep -qE "^$rdir #o [0-9]+ M [0-9]+ $to [0-9]+$" <<<"$round_lines" && move_sent=1
  grep -qE "^$gdir #o [0-9]+ U$" <<<"$round_lines" && grant_sent=1
  crossed=0
  n=$client_actions
  while [ "$n" -lt "$(grep -c '^c>s #o ' "$tap_log")" ]; do
    n=$((n + 1))
    crossed_action "$n" && crossed=1
  done
  ds2=$(digest_count "$server_run")
  dc2=$(digest_count "$client_run")
  ws2=$(grep -c '^Withdrawn: ' "$server_run/out.txt")
  wc2=$(grep -c '^Withdrawn: ' "$client_run/out.txt")
  no_trouble "round $round"
  same_digests "round $round"
  [ "$move_sent" -eq 1 ] || [ "$grant_sent" -eq 1 ] || fail "round $round: neither the move nor the grant was sent"

  outcome=""
  if [ "$move_sent" -eq 1 ]; then
    # A move stands in every case: the grant before it takes back nothing
    # that the move needs, and the server's own move is final.
    [ "$ds2" -eq $((ds + 1)) ] && [ "$dc2" -eq $((dc + 1)) ] ||
      fail "round $round: the move did not end the turn on both ends (digests $ds -> $ds2, $dc -> $dc2)"
    outcome="moved"
  else
    [ "$ds2" -eq "$ds" ] && [ "$dc2" -eq "$dc" ] || fail "round $round: a turn ended without a move"
  fi
  if [ "$grant_sent" -eq 1 ]; then
    if [ "$side_to_move" -eq 1 ] && [ "$move_sent" -eq 1 ]; then
      # The server's move came first in the match's order: the client's
      # grant is withdrawn, on both ends.
      [ "$ws2" -eq $((ws + 1)) ] && [ "$wc2" -eq $((wc_ + 1)) ] ||
        fail "round $round: the crossed grant was not withdrawn on both ends ($ws -> $ws2, $wc_ -> $wc2)"
      grep -qxF "Withdrawn: the opponent's action U crossed ours" "$server_run/out.txt" || fail "round $round: server's withdrawal line"
      grep -qxF "Withdrawn: own action U crossed the opponent's" "$client_run/out.txt" || fail "round $round: client's withdrawal line"
      withdrawn=$((withdrawn + 1))
      outcome="$outcome, grant withdrawn"
    else
      [ "$ws2" -eq "$ws" ] && [ "$wc2" -eq "$wc_" ] || fail "round $round: something was withdrawn"
      granted=$((granted + 1))
      outcome="$outcome, undo granted"
    fi
  fi
  [ "$move_sent" -eq 1 ] && [ "$grant_sent" -eq 1 ] && [ "$crossed" -eq 0 ] &&
    fail "round $round: both the move and the grant went out, yet no line crossed"
  [ "$crossed" -eq 1 ] && crossings=$((crossings + 1)) && outcome="$outcome, crossed"
  echo "round $round: side $side_to_move asks, $from -> $to: ${outcome#, } ($(( $(now_ms) - round_started )) ms)"
  if [ "$move_sent" -eq 1 ]; then
    moved=$((moved + 1))
    move_landed
  fi
done

# ---- the match goes on: the next move by plain clicks lands on both ends ----
if [ "$side_to_move" -eq 0 ]; then rr=$client_run; xr=$xc; else rr=$server_run; xr=$xs; fi
planned_move "$side_to_move" "$rr"
ds=$(digest_count "$server_run")
click "$xr" "$sx" "$sy"
click "$xr" "$dx" "$dy"
for _ in $(seq 100); do
  [ "$(digest_count "$server_run")" -gt "$ds" ] && [ "$(digest_count "$client_run")" -gt "$ds" ] && break
  sleep 0.1
done
wait_quiet || fail "the ends did not settle after the last move"
[ "$(digest_count "$server_run")" -eq $((ds + 1)) ] || fail "the last move did not end the turn on the server"
same_digests "after the last move"
no_trouble "after the last move"
DISPLAY=$xs xdotool mousemove 490 490
DISPLAY=$xc xdotool mousemove 490 490
sleep 1
shot "$xs" "$server_run/end.png"
shot "$xc" "$client_run/end.png"
count[$from]=$((count[$from] - 1))
count[$to]=$((count[$to] + 1))
check_board "$server_run" 1 "$server_run/end.png" "the server's screen at the end"
check_board "$client_run" 0 "$client_run/end.png" "the client's screen at the end"
if [ -n "$SHOTS" ]; then
  cp "$server_run/end.png" "$SHOTS/crossing_end_server.png"
  cp "$client_run/end.png" "$SHOTS/crossing_end_client.png"
fi

# Rounds that did not cross test nothing new; none at all means the clicks
# never met and the test saw no crossing.
[ "$crossings" -ge 1 ] || fail "no round crossed: the two clicks never met"
echo "crossing rounds: $crossings, grants withdrawn: $withdrawn, undos granted: $granted, moves: $moved of $ROUNDS rounds"
echo "digest lines: $(digest_count "$server_run") on each end, all equal"
echo "time: $(( ($(now_ms) - started) / 1000 )) s, of which $(( (play_started - started) / 1000 )) s to start play"

DISPLAY=$xc xdotool mousemove 250 250 sleep 0.2 key Escape
wait_exit "$client"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "client exit status $status"
wait_text "$server_run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$server"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "server exit status $status"
echo "crossing test passed"
