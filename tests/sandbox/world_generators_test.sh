#!/usr/bin/env bash
# The generated worlds are what their generators write: both generators run from the starter
# world into an empty folder, and every file there must equal the committed world's byte for byte,
# with no file missing or left over.
set -euo pipefail
sandbox=$1
work=$(mktemp -d)
export PYTHONDONTWRITEBYTECODE=1  # nothing written beside the sources
trap 'rm -rf "$work"' EXIT
status=0
for world in large full; do
  python3 "$sandbox/tools/gen_${world}_world.py" --out "$work/$world" >/dev/null
  if ! diff -rq "$work/$world" "$sandbox/fixtures/$world"; then
    echo "FAIL: sandbox/tools/gen_${world}_world.py does not write sandbox/fixtures/$world"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "ok"
exit "$status"
