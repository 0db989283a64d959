#!/usr/bin/env bash
# Builds the soak runner with AddressSanitizer and UndefinedBehaviorSanitizer
# into ./build-asan and plays the given number of ticks (default 1,000,000,
# over four hours of game time). Any sanitizer report or unsound board fails.
set -euo pipefail
cd "$(dirname "$0")/.."
ticks="${1:-1000000}"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUGARQUAKE_SANITIZE=ON >/dev/null
cmake --build build-asan -j2 --target sugarquake-soak >/dev/null
# The runner reads the data folder beside it; the release build's will do.
if [ ! -e build-asan/Sugarquake-Data ]; then
  [ -d build/Sugarquake-Data ] || ./scripts/build.sh
  ln -s ../build/Sugarquake-Data build-asan/Sugarquake-Data
fi
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
  ./build-asan/sugarquake-soak --ticks "$ticks" --seed "${2:-7}"
