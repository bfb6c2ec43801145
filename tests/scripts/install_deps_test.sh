#!/usr/bin/env bash
# scripts/install-deps for a user who is not root and has no sudo: it must name the missing
# packages and the one command that installs them, and exit 1 without trying anything else.
# dpkg-query, id and apt-get are stand-ins on a PATH without sudo.
set -euo pipefail
root=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in bash grep cat env; do ln -s "$(command -v "$tool")" "$stubs/$tool"; done
cat > "$stubs/dpkg-query" <<'STUB'
#!/bin/bash
case "$*" in *libsdl2-dev*|*locales*) echo "unknown ok not-installed" ;; *) echo "install ok installed" ;; esac
STUB
printf '#!/bin/bash\necho 1000\n' > "$stubs/id"
printf '#!/bin/bash\necho "apt-get was called" >&2\nexit 99\n' > "$stubs/apt-get"
chmod +x "$stubs/dpkg-query" "$stubs/id" "$stubs/apt-get"

status=0
output=$(env -i PATH="$stubs" bash "$root/scripts/install-deps" 2>&1) || status=$?
fail() { echo "FAIL: $1"; echo "--- output (exit $status):"; echo "$output"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q "missing: libsdl2-dev locales" <<<"$output" || fail "the missing packages are not named"
grep -q "apt-get install -y --no-install-recommends libsdl2-dev locales" <<<"$output" ||
  fail "the command that installs them is not given"
grep -q "apt-get was called\|command not found" <<<"$output" && fail "it tried to install anyway"
echo "ok"
