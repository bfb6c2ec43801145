#!/usr/bin/env bash
# ./check's test run: arguments that select a test run it and pass; arguments that select no test
# (a misspelt "-R") fail instead of passing with nothing run. A copy of ./check runs in a stand-in
# repository whose install and locale scripts and cmake do nothing, with the real ctest on a
# build folder that holds one test.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo="$work/repo"
mkdir -p "$repo/scripts" "$work/bin" "$work/build"
cp "$root/check" "$repo/check"
cp "$root/scripts/lsan-suppressions.txt" "$repo/scripts/"
printf '#!/bin/bash\nexit 0\n' > "$repo/scripts/install-deps"
printf '#!/bin/bash\nexit 0\n' > "$repo/scripts/make-test-locale"
printf '#!/bin/bash\nexit 0\n' > "$work/bin/cmake"
chmod +x "$repo/check" "$repo/scripts/install-deps" "$repo/scripts/make-test-locale" "$work/bin/cmake"
echo 'add_test(stand_in.passes "true")' > "$work/build/CTestTestfile.cmake"

run() { PATH="$work/bin:$PATH" FARM_CHECK_BUILD="$work/build" "$repo/check" "$@" 2>&1; }
status=0
output=$(run -R stand_in) || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: a run of one passing test exited $status"; echo "$output"; exit 1; }
grep -q "100% tests passed, 0 tests failed out of 1" <<<"$output" ||
  { echo "FAIL: the selected test did not run"; echo "$output"; exit 1; }
status=0
output=$(run -R stand_in_misspelt) || status=$?
[ "$status" -ne 0 ] || { echo "FAIL: a selection of no test passed"; echo "$output"; exit 1; }
grep -q "No tests were found" <<<"$output" ||
  { echo "FAIL: ctest did not say that no test was found"; echo "$output"; exit 1; }
echo "ok"
