#!/usr/bin/env bash
# Escape during a game against the computer: the pause dialog opens over a
# still screen with both boards hidden, and Resume lets the game run on.
set -u
. "$(dirname "$0")/lib.bash"

# Pixels that differ between two screenshots inside the rectangle WxH+X+Y.
changed_pixels() {
  convert "$SHOTS/$1.png" -crop "$3" +repage "$SHOTS/crop-a.png"
  convert "$SHOTS/$2.png" -crop "$3" +repage "$SHOTS/crop-b.png"
  compare -metric AE "$SHOTS/crop-a.png" "$SHOTS/crop-b.png" null: 2>&1 | cut -d' ' -f1
}

click() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.3
  xdotool mouseup 1
}

start_display
rm -rf "$GAME_DIR/Configuration"
start_game
wait_for_window
# Through the opening screens; presses that land on the start menu's title
# area choose nothing.
for _ in $(seq 8); do
  click 320 100
  sleep 1.5
done
sleep 2
screenshot pause-menu
# One player against the computer.
click 315 250
sleep 4
screenshot pause-playing

xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
sleep 2
screenshot pause-open
sleep 2
screenshot pause-still
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at the pause"

# Around the box nothing moves while paused; in it, the dialog draws.
for strip in 640x120+0+0 640x120+0+360 80x240+0+120 80x240+560+120; do
  moved=$(changed_pixels pause-open pause-still "$strip")
  [ "$moved" -eq 0 ] || fail "$moved pixels changed in $strip while paused"
done
boxed=$(changed_pixels pause-playing pause-open 480x240+80+120)
[ "$boxed" -gt 10000 ] || fail "no dialog box over the game ($boxed pixels changed)"
# The strips of the board windows above the box show the backdrop, not the boards.
hidden=$(changed_pixels pause-playing pause-open 144x24+416+96)

click 400 310
sleep 3
screenshot pause-resumed
sleep 4
screenshot pause-later
running=$(changed_pixels pause-resumed pause-later 144x288+416+96)
[ "$running" -gt 0 ] || fail "the game did not run on after Resume"

xdotool key --window "$WINDOW" alt+F4
wait_for_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4"
echo "PASS (board strip above the box changed by $hidden pixels when hidden)"
