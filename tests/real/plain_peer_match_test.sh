#!/usr/bin/env bash
# The real server against a scripted client that speaks only the plain
# message catalogue, as an older copy of the game would: its greeting carries
# no extension token. A whole match is played (side choice, set-up, four
# moves, a concession, both players going on) and the next match starts. The
# server must answer with a plain greeting, print "Extensions: none", send
# only catalogue lines (never a "#" line), take every line of the script and
# still print its own digest lines at the checkpoints.
#
# The script plays the League (side 0), the server Harrowmere (side 1) in a
# 500 x 500 window, driven by clicks.
source "$(dirname "$0")/lib.sh"
SHOTS=${WB_SHOT_DIR:-}
PORT=$(free_port)
make_run_dir; run=$RUN
start_x; xs=$XDISPLAY
peer_log=$run/peer.txt

(cd "$run" && DISPLAY=$xs exec stdbuf -oL ./warboard -s -P:"$PORT" -n:Ann >out.txt 2>&1) &
server=$!
PIDS+=($server)
wait_window "$xs" >/dev/null
wait_text "$run/out.txt" "Waiting for an opponent to connect (PORT: $PORT)..."

# The scripted client. Every line it receives is written down as "< line",
# every line it sends as "> line"; each step waits for the server's line
# that makes it legal (60 s at most, then the script gives up with status 1).
python3 - "$PORT" "$peer_log" <<'PY' &
import re, socket, sys, time
port, record = int(sys.argv[1]), sys.argv[2]
log = open(record, "w")
def note(text):
    log.write(text + "\n")
    log.flush()
s = socket.create_connection(("127.0.0.1", port))
s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
buffered = b""
received = []
def send(line):
    s.sendall(line.encode() + b"\r\n")
    note("> " + line)
def read_line(limit):
    global buffered
    s.settimeout(limit)
    while b"\n" not in buffered:
        part = s.recv(4096)
        if not part:
            raise EOFError
        buffered += part
    line, buffered = buffered.split(b"\n", 1)
    text = line.rstrip(b"\r").decode("latin-1")
    received.append(text)
    note("< " + text)
    return text
def expect(pattern, limit=60):
    end = time.time() + limit
    while True:
        left = end - time.time()
        if left <= 0:
            note("gave up waiting for " + pattern)
            sys.exit(1)
        try:
            line = read_line(left)
        except socket.timeout:
            continue
        if re.fullmatch(pattern, line):
            return line

send("Hello_I_m _Old")
expect(r"Ok_I_m .*")
time.sleep(1.0)
send("P 1")                          # asks for side 0
expect(r"G 0 \d+")
for k in range(5):                   # pieces 0-4 into regions 10-14
    send("W %d %d 0" % (k, 10 + k))
send("R 3")
expect(r"R 4")                       # the server is ready: play begins, side 0 moves
send("M 0 7 0")                      # region 10 -> 7
expect(r"M \d+ 6 \d+")               # the server's first move
send("M 2 8 0")                      # region 12 -> 8
expect(r"M \d+ 9 \d+")               # the server's second move
send("V")                            # the League concedes
send("c")                            # and goes on
expect(r"c")                         # the server's player goes on too
time.sleep(0.5)
send("P 1")                          # the next match: side 0 again
expect(r"G 0 \d+")
send("W 0 10 0")                     # the next set-up has begun
time.sleep(3.0)
note("done")
s.close()
PY
peer=$!
PIDS+=($peer)

wait_text "$peer_log" "< Ok_I_m Ann"
wait_text "$run/out.txt" "permission granted..."
wait_text "$run/out.txt" "Extensions: none"
grep -qF "_Old (from " "$run/out.txt" || fail "the server did not print the client's name"
sleep 2.5   # the transition and the side buttons fading in

# ---- the side choice: Harrowmere for the server ----
read -r x y < <(where "$run" choose 1 button 0)
click "$xs" "$x" "$y"
wait_text "$peer_log" "< G 0 "
wait_text "$run/out.txt" "Srand:"
sleep 0.8

# ---- set-up: the script's five placements and ready, then the server's ----
wait_text "$peer_log" "> R 3"
place() {
  local piece=$1 region=$2 x y
  read -r x y < <(where "$run" setup 1 piece "$piece")
  click "$xs" "$x" "$y"
  read -r x y < <(where "$run" setup 1 region "$region")
  click "$xs" "$x" "$y"
}
for k in 0 1 2 3 4; do place $((9 + k)) $((1 + k)); done
sleep 1.6   # the ready button appears after a short delay and fades in
read -r x y < <(where "$run" setup 1 button 4)
click "$xs" "$x" "$y"
wait_text "$run/out.txt" "219 228 578"
wait_text "$peer_log" "< R 4"

# ---- four moves, the server's by clicks ----
move() {   # from to: a lone ship of the server's into an empty region
  local x y
  read -r x y < <(where "$run" setup 1 region "$1")
  click "$xs" "$x" "$y"
  read -r x y < <(where "$run" setup 1 region "$2")
  click "$xs" "$x" "$y"
}
wait_text "$run/out.txt" "Digest at turn 2:"    # the script's first move ended its turn
sleep 0.8
move 3 6
wait_text "$peer_log" "> M 2 8 0"
wait_text "$run/out.txt" "Digest at turn 4:"
sleep 0.8
move 5 9

# ---- the script concedes: the match ends; both go on; the next match ----
wait_text "$peer_log" "> c"
wait_text "$run/out.txt" "Digest at turn 6:"    # the end of the match is a checkpoint too
sleep 1.5
DISPLAY=$xs xdotool mousemove 490 490
sleep 0.3
shot "$xs" "$run/conceded.png"
[ -n "$SHOTS" ] && cp "$run/conceded.png" "$SHOTS/plain_peer_conceded.png"
click "$xs" 480 170                             # the server's player goes on
wait_text "$peer_log" "< c"
sleep 1.8   # the side buttons fade in
read -r x y < <(where "$run" choose 1 button 0)
click "$xs" "$x" "$y"
wait_text "$peer_log" "> W 0 10 0"
[ "$(grep -c '^Srand:' "$run/out.txt")" -ge 2 ] || fail "no next match on the server"
[ "$(grep -c '^< G 0 ' "$peer_log")" -eq 2 ] || fail "the script did not see the next match start"
sleep 1
shot "$xs" "$run/next.png"
[ -n "$SHOTS" ] && cp "$run/next.png" "$SHOTS/plain_peer_next_match.png"
wait_text "$peer_log" "done" 600
wait_exit "$peer"; [ "$EXIT_STATUS" -eq 0 ] || fail "the script ended with status $EXIT_STATUS"

# ---- what went over the line and what the server printed ----
if grep -n '^< #' "$peer_log"; then fail "the server sent extension lines to a plain peer"; fi
# Every line after the greeting is a catalogue line as its sender writes it.
bad=$(sed -n '/^< Ok_I_m /,$p' "$peer_log" | grep '^< ' | sed 1d |
  grep -vE '^< ([AMCScEXKskHPGWRVuU](( -?[0-9]+)*)|[?$]|! .+)$' || true)
[ -z "$bad" ] || fail "lines outside the catalogue: $bad"
[ "$(grep -c '^< ' "$peer_log")" -ge 12 ] || fail "too few lines from the server"
grep -qxF '< Ok_I_m Ann' "$peer_log" || fail "the server's answer was not the plain greeting: $(grep -m1 '^< ' "$peer_log")"
grep -qxF '< W 9 1 1' "$peer_log" || grep -qE '^< W 9 1 [0-9]+$' "$peer_log" || fail "the server's placement did not reach the script"
grep -qE '^< M (9|10|11|12|13) 6 [0-9]+$' "$peer_log" || fail "the server's first move"
if grep -nE 'Refused message|Out of sync|Oh No!!!|oh No!|WARNING' "$run/out.txt"; then fail "trouble on the server"; fi
# Its own digests are printed at every checkpoint though none is exchanged.
[ "$(grep -cE '^Digest at turn [0-9]+: [0-9a-f]{16}$' "$run/out.txt")" -ge 6 ] || fail "missing digest lines"

wait_text "$run/out.txt" "OPPONENT DISCONNETTED!"
wait_exit "$server"; status=$EXIT_STATUS
[ "$status" -eq 0 ] || fail "server exit status $status"
echo "lines from the server: $(grep '^< ' "$peer_log" | cut -c3- | paste -sd '|')"
echo "digest lines printed: $(grep -c '^Digest at turn' "$run/out.txt"), none sent"
echo "plain peer match test passed"
