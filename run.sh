#!/usr/bin/env bash
# Installs what is missing, builds the game and its data (not the tests and
# benchmarks), and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh sugarquake
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Sugarquake needs a graphical display, and this session has none (DISPLAY is not set)." >&2
  echo "Start it from a desktop session, or under Xvfb: xvfb-run -s '-screen 0 640x480x16' ./build/sugarquake" >&2
  exit 1
fi
cd build
exec ./sugarquake
