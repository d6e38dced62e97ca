#!/usr/bin/env bash
# Builds Warboard and starts one end of a match in build/run.
#   ./play.sh        a server end (waits for an opponent on port 5555)
#   ./play.sh -c     a client end (type the server's address, press Enter)
# Any further options are passed to the game (see ./play.sh -h).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install_deps.sh" play
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)"
cd "$here/build/run"
exec ./warboard "$@"
