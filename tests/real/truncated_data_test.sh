#!/usr/bin/env bash
# A data file that ends among the object records: one message per missing record, exit 251.
source "$(dirname "$0")/lib.sh"
make_run_dir; run=$RUN
cd "$run"
# Keep the first 50 records: directives end with ";" too, so skip them.
python3 - saga.dat <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
records, i = 0, 0
while i < len(data):
    c = data[i:i+1]
    if c == b'\\':
        i = data.index(b';', i) + 1
        continue
    if c == b';':
        records += 1
        if records == 50:
            open(sys.argv[1], 'wb').write(data[:i+1])
            break
    i += 1
PY
start_x; display=$XDISPLAY
DISPLAY=$display timeout 20 ./warboard -P:5611 >out.txt 2>&1; status=$?
[ "$status" -eq 251 ] || { cat out.txt >&2; fail "exit status $status, expected 251"; }
n=$(grep -c 'Unexpected end of file! Use ";"' out.txt)
[ "$n" -eq 12 ] || { cat out.txt >&2; fail "$n messages, expected 12 (records 51 to 62)"; }
echo "truncated data test passed"
