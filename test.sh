#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/check-includes.sh
./scripts/build.sh
(cd build && ctest --output-on-failure -j2)
# The fuzzers a minute each and a short soak; the long runs are for a developer's machine.
./scripts/fuzz.sh 60
./scripts/soak.sh 100000
