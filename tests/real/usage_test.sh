#!/usr/bin/env bash
# A wrong option prints the usage text with the invocation name and ends with 255.
source "$(dirname "$0")/lib.sh"
make_run_dir; run=$RUN
cd "$run"
out=$(env -u DISPLAY ./warboard -x 2>&1); status=$?
[ "$status" -eq 255 ] || fail "exit status $status, expected 255"
expected='Usage: ./warboard [-s|-c:<server>] [-P:<port>] [-n:<name>] [-f]
  -s: launch server 
  -c: launch client 
      <server>: specify the server (a IP # or a computer name)
                (default: 127.0.0.1)
  -p: specify port (default: 5555)
  -f: fullscreen (default: off)'
[ "$out" = "$expected" ] || { echo "$out" | cat -A >&2; fail "usage text differs"; }
out=$(env -u DISPLAY ./warboard -p:abc 2>&1); status=$?
[ "$status" -eq 255 ] || fail "-p:abc gave $status"
echo "usage test passed"
