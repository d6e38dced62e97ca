#!/usr/bin/env bash
# Shared helpers of the real-program tests: private X servers, private run folders, cleanup.
set -u
BUILD=${WB_BUILD_DIR:?WB_BUILD_DIR must name the build folder}
WHERE="$BUILD/where"
PIDS=()
TMPDIRS=()

cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
  sleep 0.2
  for p in "${PIDS[@]}"; do kill -9 "$p" 2>/dev/null; done
  for d in "${TMPDIRS[@]}"; do rm -rf "$d"; done
}
trap cleanup EXIT

# A failure names its cause and shows the last lines each program printed.
fail() {
  echo "FAIL: $*" >&2
  for d in "${TMPDIRS[@]}"; do
    for f in "$d"/out*.txt; do
      [ -f "$f" ] && { echo "--- last lines of $f" >&2; tail -n "${FAIL_TAIL:-12}" "$f" >&2; }
    done
  done
  exit 1
}

# A fresh copy of build/run in a temporary folder, named in RUN.
make_run_dir() {
  RUN=$(mktemp -d /tmp/wb_real.XXXXXX)
  cp -r "$BUILD/run/." "$RUN/"
  TMPDIRS+=("$RUN")
}

# Starts a private X server; its display (":N") is put in XDISPLAY. The
# number is drawn at random from 100-899 rather than taken with -displayfd:
# servers started at the same moment by parallel tests raced for the lowest
# free number there, and the loser could take the winner's socket with it.
# A number in use makes that server exit at once, and another is tried.
# An optional argument sets the screen's size (default 1024x768).
start_x() {
  local pid n screen=${1:-1024x768}
  for _attempt in $(seq 12); do
    n=$(( (RANDOM * 32768 + RANDOM) % 800 + 100 ))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${screen}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        PIDS+=($pid)
        XDISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
  done
  fail "Xvfb did not start"
}

# Waits until a window named Warboard is visible on the display; prints its id.
wait_window() {
  local display=$1 id=""
  for _ in $(seq 600); do
    id=$(DISPLAY=$display xdotool search --onlyvisible --name Warboard 2>/dev/null | head -n1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no Warboard window on $display"
  echo "$id"
}

# Waits until a file contains a fixed text (default 30 s: a loaded machine is slow).
wait_text() {
  local file=$1 text=$2 limit=${3:-300}
  for _ in $(seq "$limit"); do
    grep -qF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "--- $file" >&2
  tail -n 30 "$file" >&2
  fail "'$text' did not appear in $file"
}

# Waits for a child process to end; its exit status goes to EXIT_STATUS.
wait_exit() {
  local pid=$1
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      EXIT_STATUS=$?
      return 0
    fi
    sleep 0.1
  done
  fail "process $pid did not end"
}

# A TCP port that nobody on this machine listens on right now (the system
# picks it), so parallel tests never meet each other's programs.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("", 0)); print(s.getsockname()[1])'
}

# Milliseconds of the wall clock, for measuring how fast a window answers.
now_ms() {
  date +%s%3N
}

# Starts the game as a server in a run folder on a display and waits for its
# waiting line; the pid goes to SERVER_PID. Extra arguments follow the port.
start_server() {
  local run=$1 display=$2 port=$3
  shift 3
  (cd "$run" && DISPLAY=$display exec ./warboard -s -P:"$port" "$@" >out.txt 2>&1) &
  SERVER_PID=$!
  PIDS+=($SERVER_PID)
  wait_window "$display" >/dev/null
  wait_text "$run/out.txt" "Waiting for an opponent to connect (PORT: $port)..."
}

# Both ends press a side button: the server (local side 1 until the sides
# are settled) asks for side 1 with button 0, the client for side 0 with
# button 1. Arguments: server run, server display, client run, client display.
choose_sides() {
  local x y
  read -r x y < <(where "$1" choose 1 button 0)
  click "$2" "$x" "$y"
  read -r x y < <(where "$3" choose 0 button 1)
  click "$4" "$x" "$y"
}

# Clicks a window position with the left button (or the button given).
click() {
  local display=$1 x=$2 y=$3 button=${4:-1}
  DISPLAY=$display xdotool mousemove "$x" "$y" sleep 0.15 click "$button"
  sleep 0.25
}

# The window position of an object: where <phase> <side> <kind> <index>.
where() {
  local run=$1 phase=$2 side=$3 kind=$4 index=$5
  "$WHERE" "$run/saga.dat" "$phase" "$side" 500 500 | awk -v k="$kind" -v i="$index" '$1 == k && $2 == i { print $3, $4 }'
}

# Places a piece in the set-up by two clicks: the piece, then the region.
# Arguments: run folder, display, the side the window shows, piece, region.
place() {
  local run=$1 display=$2 side=$3 piece=$4 region=$5 x y
  read -r x y < <(where "$run" setup "$side" piece "$piece")
  click "$display" "$x" "$y"
  read -r x y < <(where "$run" setup "$side" region "$region")
  click "$display" "$x" "$y"
}

# Screenshot of the whole screen of a display.
shot() {
  local display=$1 file=$2
  DISPLAY=$display import -window root "$file"
}

# Number of pixels of exactly one colour in a picture.
count_colour() {
  local file=$1 colour=$2
  convert "$file" -fill black +opaque "$colour" -fill white -opaque "$colour" -format '%[fx:mean*w*h]' info: |
    awk '{ printf "%d\n", $1 + 0.5 }'
}

# A scripted peer joins a server started by start_server on the port: it
# greets as Eve on descriptor 4 and keeps every line the program sends it in
# <run>/peer.txt. peer_send sends a line; leave_peer closes the connection.
join_peer() {
  local run=$1 port=$2 answer
  exec 4<>"/dev/tcp/127.0.0.1/$port" || fail "cannot connect to the server"
  printf 'Hello_I_m _Eve\r\n' >&4
  IFS= read -r -t 10 answer <&4 || fail "no answer to the greeting"
  [ "$answer" = $'Ok_I_m Ann\r' ] || fail "answer was '$answer'"
  wait_text "$run/out.txt" "permission granted..."
  while IFS= read -r line; do printf '%s\n' "${line%$'\r'}"; done <&4 >"$run/peer.txt" &
  PEER_READER=$!
  PIDS+=($PEER_READER)
}

peer_send() { printf '%s\r\n' "$1" >&4; }

# Waits until the program has sent the scripted peer n lines in all.
wait_peer_lines() {
  local run=$1 n=$2
  for _ in $(seq 100); do
    [ "$(wc -l <"$run/peer.txt")" -ge "$n" ] && return 0
    sleep 0.1
  done
  cat "$run/peer.txt" >&2
  fail "expected $n lines from the program"
}

# The reader holds the socket too: it goes first, then the connection closes.
leave_peer() {
  kill "$PEER_READER" 2>/dev/null
  wait "$PEER_READER" 2>/dev/null
  exec 4<&-
}

# The longest unbroken row of gold pixels (the rim of a banner or notice over
# the board) inside a rectangle "WxH+X+Y" of a picture. The glow of a
# region's rim is as long as the region; a banner's rim spans many regions.
longest_gold_run() {
  convert "$1" -crop "$2" +repage -fx '(r > 0.85 && g > 0.65 && g < 0.9 && b < 0.4) ? 1 : 0' -depth 8 txt:- |
    awk -F'[,: ]+' 'NR > 1 { on = ($0 ~ /\(255,255,255\)|#FFFFFF/); if ($2 != row) { run = 0; row = $2 }
      run = on ? run + 1 : 0; if (run > best) best = run } END { print best + 0 }'
}
