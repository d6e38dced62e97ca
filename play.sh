#!/usr/bin/env bash
# Builds Warboard and starts one end of a match in build/run.
#   ./play.sh --computer   a match against the computer: the game window and
#                          the computer player, joined on a free local port
#   ./play.sh              a server end (waits for an opponent on port 5555)
#   ./play.sh -c           a client end (type the server's address, press Enter)
# Any further options are passed to the game (see ./play.sh -h).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# The game needs a window: refuse before building anything, as the game
# itself would (same message, same status), when there is no display.
if [ -z "${SDL_VIDEODRIVER:-}" ] && [ -z "${DISPLAY:-}" ]; then
  echo "SDLInit: no display (set DISPLAY to run the game in a window)"
  exit 254
fi
"$here/tools/install_deps.sh" play
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the game (and the computer player when asked for); the tests, tools
# and the arena are built by ./test.sh.
target=game_folder
[ "${1:-}" = "--computer" ] && target=computer_folder
cmake --build "$here/build" -j"$(nproc)" --target "$target"
cd "$here/build/run"

if [ "${1:-}" != "--computer" ]; then
  exec ./warboard "$@"
fi
shift
# A port nobody listens on, so two such games can run side by side.
port=0
for _ in $(seq 1 50); do
  candidate=$((20000 + RANDOM % 40000))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
done
[ "$port" -ne 0 ] || { echo "play.sh: no free local port found" >&2; exit 1; }
./warboard -s -P:"$port" "$@" &
game=$!
./warboard-bot -c:127.0.0.1 -P:"$port" -n:Computer > computer_player.log 2>&1 &
bot=$!
# The computer player never outlives the game: it ends when the game's
# connection closes, and is stopped here in any case.
trap 'kill "$bot" 2>/dev/null || true' EXIT
set +e
wait "$game"
status=$?
kill "$bot" 2>/dev/null
wait "$bot" 2>/dev/null
exit "$status"
