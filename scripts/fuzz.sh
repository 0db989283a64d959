#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into ./build-fuzz and runs each for
# the given number of seconds (default 60), starting from its corpus in
# tests/fuzz-corpus (the network decoder's and the coordinator's are written
# afresh by code). New
# finds stay in build-fuzz/corpus-*, crashes and hangs in build-fuzz/artifacts.
# Exit status 1 if any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUGARQUAKE_FUZZ=ON >/dev/null
cmake --build build-fuzz -j2 --target fuzz_font fuzz_picture fuzz_prefs fuzz_replay fuzz_netproto netproto_seeds \
  fuzz_coordinator coordinator_seeds >/dev/null
mkdir -p build-fuzz/artifacts build-fuzz/seeds-netproto build-fuzz/seeds-coordinator
./build-fuzz/netproto_seeds build-fuzz/seeds-netproto
./build-fuzz/coordinator_seeds build-fuzz/seeds-coordinator
failed=0
seeds() {
  case "$1" in
    netproto | coordinator) echo "build-fuzz/seeds-$1" ;;
    *) echo "tests/fuzz-corpus/$1" ;;
  esac
}
for target in font picture prefs replay netproto coordinator; do
  mkdir -p "build-fuzz/corpus-$target"
  log="build-fuzz/fuzz-$target.log"
  # libpng warns about every damaged chunk it meets; only the fuzzer's own
  # lines and any report are worth keeping.
  if ./build-fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix=build-fuzz/artifacts/$target- \
       "build-fuzz/corpus-$target" "$(seeds "$target")" 2>&1 | grep -v '^libpng' > "$log"; then
    echo "fuzz_$target: $(grep -E '^#[0-9]+.*DONE' "$log" | tail -n 1)"
  else
    echo "fuzz_$target FAILED, see $log:"
    grep -E 'ERROR|SUMMARY|runtime error|unexpected' "$log" | head -n 5
    failed=1
  fi
done
exit $failed
