#!/usr/bin/env bash
# Builds Warboard and runs every test with ctest (unit, two-end, real-program).
# Longer soaks and fuzz runs: WB_LONG_TESTS=1 ./test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install_deps.sh" test
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$here/build" -j"$(nproc)"
cd "$here/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
