#!/usr/bin/env bash
# Builds the soak runner with AddressSanitizer and UndefinedBehaviorSanitizer
# and plays the given number of ticks (default 1,000,000, over four hours of
# game time) from the given seed (default 7). Any sanitizer report or unsound
# board fails. The runner is built into ./build-asan, or into the build folder
# given third: test.sh names build-fuzz, whose core fuzz.sh has just compiled
# with both sanitizers (clang, with coverage hooks), so that no second
# sanitized core is compiled.
set -euo pipefail
cd "$(dirname "$0")/.."
ticks="${1:-1000000}"
build="${3:-build-asan}"
if [ "$build" = build-asan ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUGARQUAKE_SANITIZE=ON >/dev/null
fi
[ -f "$build/CMakeCache.txt" ] || { echo "$build is not configured; run scripts/fuzz.sh first" >&2; exit 1; }
cmake --build "$build" -j2 --target sugarquake-soak >/dev/null
# The runner reads the data folder beside it; the release build's will do.
if [ ! -e "$build/Sugarquake-Data" ]; then
  [ -d build/Sugarquake-Data ] || ./scripts/build.sh
  ln -s ../build/Sugarquake-Data "$build/Sugarquake-Data"
fi
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
  "./$build/sugarquake-soak" --ticks "$ticks" --seed "${2:-7}"
