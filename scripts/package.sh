#!/usr/bin/env bash
# Builds the Debian packages into ./build (sugarquake_<version>_amd64.deb, and
# sugarquake-coordinator_<version>_amd64.deb for a server) and checks them
# with lintian, which fails the script on any error or warning.
# Only the game, its data and what the installation adds are built; the
# package's dependencies are worked out by dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target sugarquake sugarquake-coordinator sugarquake_install_files
rm -f build/sugarquake_*.deb build/sugarquake-coordinator_*.deb
(cd build && cpack -G DEB)
lintian --display-info --fail-on error,warning build/sugarquake_*_amd64.deb build/sugarquake-coordinator_*_amd64.deb
