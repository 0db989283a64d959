#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test, printing
# how long each stage took. The player's files beside the game
# (build/Configuration) must come out of the run byte for byte as they went
# in, or absent if they were; the run fails loudly otherwise.
set -euo pipefail
cd "$(dirname "$0")"

SNAPSHOT=$(mktemp -d)
[ -e build/Configuration ] && cp -a build/Configuration "$SNAPSHOT/"

TIMES=()
stage() {
  local name="$1" started
  shift
  started=$(date +%s)
  echo "=== $name"
  "$@"
  TIMES+=("$(printf '%-8s %5d s' "$name" $(( $(date +%s) - started )))")
}

player_files_intact() {
  if [ -e "$SNAPSHOT/Configuration" ]; then
    diff -r --no-dereference "$SNAPSHOT/Configuration" build/Configuration
  else
    [ ! -e build/Configuration ] || { echo "build/Configuration was made by the run"; return 1; }
  fi
}

finish() {
  local status=$?
  echo "=== time per stage"
  printf '%s\n' "${TIMES[@]}"
  if ! player_files_intact; then
    echo "FAILED: the run changed the player's files in build/Configuration" >&2
    [ -e "$SNAPSHOT/Configuration" ] && echo "(what they were before the run is kept in $SNAPSHOT)" >&2
    exit 1
  fi
  rm -rf "$SNAPSHOT"
  exit $status
}
trap finish EXIT

started=$(date +%s)
stage deps ./scripts/install-deps.sh
stage build ./scripts/build.sh
# Four at once: the real-window tests spend most of their time waiting for
# the screen, each on its own display.
stage ctest bash -c 'cd build && ctest --output-on-failure -j4'
# The fuzzers twenty seconds each and a short soak on the fuzzers' sanitized
# build, to fit the run in ten minutes; the long runs are for a developer's
# machine (see README).
stage fuzz ./scripts/fuzz.sh 20
stage soak ./scripts/soak.sh 30000 7 build-fuzz
TIMES+=("$(printf '%-8s %5d s' all $(( $(date +%s) - started )))")
