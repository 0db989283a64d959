#!/usr/bin/env bash
# Configures and builds the project into ./build (Release, two jobs): the
# targets named, or everything.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build build -j2 "${targets[@]}"
