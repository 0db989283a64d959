#!/usr/bin/env bash
# Escape during a game against the computer: the pause dialog opens over a
# still screen with both boards hidden, and Resume lets the game run on.
set -u
. "$(dirname "$0")/lib.bash"

# True once the computer's board differs from screenshot $1.
right_board_moved() {
  screenshot pause-later
  [ "$(changed_pixels "$1" pause-later 144x288+416+96)" -gt 0 ]
}

start_display
start_game
wait_for_window
click_until_menu 90
screenshot pause-menu

# One player against the computer, played on once the round has faded in.
click 315 250
wait_for_picture 1001 15 0.05 0 0 76 300
wait_until 15 boards_shown || fail "the boards never showed (distance $DISTANCE)"
screenshot pause-round
wait_until 15 right_board_moved pause-round || fail "the computer never moved"
screenshot pause-playing

pause_game pause-open
boards_hidden || fail "the boards stayed visible behind the pause dialog (distance $DISTANCE)"
sleep 2
screenshot pause-still
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at the pause"

# Around the box nothing moves while paused; in it, the dialog draws.
for strip in "${AROUND_BOX[@]}"; do
  moved=$(changed_pixels pause-open pause-still "$strip")
  [ "$moved" -eq 0 ] || fail "$moved pixels changed in $strip while paused"
done
boxed=$(changed_pixels pause-playing pause-open 480x240+80+120)
[ "$boxed" -gt 10000 ] || fail "no dialog box over the game ($boxed pixels changed)"

# Resume.
click 400 310
wait_until 10 boards_shown || fail "the boards did not come back after Resume (distance $DISTANCE)"
screenshot pause-resumed
wait_until 20 right_board_moved pause-resumed || fail "the game did not run on after Resume"

xdotool key --window "$WINDOW" alt+F4
wait_for_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4"
echo "PASS"
