#!/usr/bin/env bash
# The game without a display and without --headless: it must say there is no display and how to
# run headless, and exit 1 at once instead of running with a window nobody sees.
set -euo pipefail
farm=$1
status=0
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$farm" --frames 5 2>&1) || status=$?
fail() { echo "FAIL: $1"; echo "--- output (exit $status):"; echo "$output"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q "no display" <<<"$output" || fail "it does not say there is no display"
grep -q -- "--headless" <<<"$output" || fail "it does not say how to run headless"
echo "ok"
