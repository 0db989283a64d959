#!/usr/bin/env bash
# The game opens its 640 x 480 screen with its caption and ends cleanly on Alt+F4.
set -u
. "$(dirname "$0")/lib.bash"

start_display
start_game
# The splash shows first, borderless, for about six seconds, before the screen opens.
if [ -f "$DATA/QXZB-REQUIRED" ]; then
  splash=$(timeout 30 xdotool search --sync --limit 1 --name "^Banner$" 2>/dev/null | head -n 1)
  [ -n "$splash" ] || fail "the splash window never appeared"
  screenshot splash
fi
wait_for_window
xdotool search --name "^Banner$" >/dev/null 2>&1 && fail "the splash window is still open"
geometry=$(xdotool getwindowgeometry "$WINDOW")
echo "$geometry" | grep -q "Geometry: 640x480" || fail "window is not 640x480: $geometry"
[ -d "$GAME_DIR/Configuration" ] || fail "the Configuration folder was not made beside the executable"
# The first opening screen fades in from black.
wait_for_picture 1313 30 0.02
screenshot startup
xdotool key --window "$WINDOW" alt+F4
wait_for_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4"
echo "PASS"
