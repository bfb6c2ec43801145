#!/usr/bin/env bash
# Runs the commands that the README's "Running" section shows (the `./play ...`, `farm ...` and
# `build/release/...` ones), as a user would right after ./play: ./play stands for the game
# executable it runs (it only builds first) and build/release for the build folder given. Each
# runs from a fresh folder (with the repository's sandbox/ beside it, as in the repository) with
# its own home and XDG folders. A command must end with the status the README gives it: 1 with a
# scripted fault, 0 with --frames, --until-ready or --help, else it must still be running after a
# few seconds (a window or a server runs until closed). Spans with a placeholder (URL) and bare
# paths are not commands.
set -euo pipefail
root=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
       XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

mapfile -t commands < <(
  sed -n '/^## Running/,/^## /p' "$root/README.md" | tr '\n' ' ' | grep -o '`[^`]*`' | tr -d '`' |
    grep -E '^(\./play|build/release/|farm )' | grep -Ev '\b[A-Z]{3,}\b' | grep -E '^\./play$| ' || true)
[ ${#commands[@]} -ge 5 ] || { echo "FAIL: only ${#commands[@]} commands found in README.md"; exit 1; }

failed=0
n=0
for command in "${commands[@]}"; do
  n=$((n + 1))
  dir="$work/run$n"
  mkdir -p "$dir"
  ln -s "$root/sandbox" "$dir/sandbox"
  run=${command/#.\/play/$build/app/farm}
  run=${run//build\/release\//$build/}
  if [[ $command == *--sandbox-fault* ]]; then expected=1; limit=180
  elif [[ $command =~ --frames|--until-ready|--help ]]; then expected=0; limit=180
  else expected=124; limit=8
  fi
  status=0
  (cd "$dir" && timeout "$limit" bash -c "$run") >"$dir.log" 2>&1 || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: \`$command\` ended with $status, not $expected"
    tail -20 "$dir.log"
    failed=1
  else
    echo "ok: \`$command\` ($status)"
  fi
  if [[ $command == *--screenshot\ shot.png* ]] && [ ! -s "$dir/shot.png" ]; then
    echo "FAIL: \`$command\` wrote no shot.png in the folder it ran in"
    failed=1
  fi
done
exit "$failed"
