#!/usr/bin/env bash
# ./play from another folder: the game must run in that folder (so that "--screenshot x.png"
# writes x.png there), get the arguments as given, and the build must make the local server's
# executable too. A copy of ./play runs in a stand-in repository whose install script, cmake and
# game only report what they were given.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo="$work/repo"
mkdir -p "$repo/scripts" "$repo/build/release/app" "$work/bin" "$work/elsewhere"
cp "$root/play" "$repo/play"
printf '#!/bin/bash\nexit 0\n' > "$repo/scripts/install-deps"
printf '#!/bin/bash\necho "cmake $*" >> "%s/cmake.log"\n' "$work" > "$work/bin/cmake"
printf '#!/bin/bash\necho "cwd=$PWD"\necho "args=$*"\n' > "$repo/build/release/app/farm"
chmod +x "$repo/play" "$repo/scripts/install-deps" "$work/bin/cmake" "$repo/build/release/app/farm"

output=$(cd "$work/elsewhere" && PATH="$work/bin:$PATH" "$repo/play" --screenshot "x y.png")
fail() { echo "FAIL: $1"; echo "--- output:"; echo "$output"; cat "$work/cmake.log" 2>/dev/null; exit 1; }
grep -qx "cwd=$work/elsewhere" <<<"$output" || fail "the game did not run in the caller's folder"
grep -qx "args=--screenshot x y.png" <<<"$output" || fail "the arguments did not arrive as given"
grep -q -- "--target .*farm-sandbox" "$work/cmake.log" || fail "the local server is not built"
echo "ok"
