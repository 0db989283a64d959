#!/usr/bin/env bash
# One player against the computer in a real window: the computer fills its
# board while the keyboard board sits idle, and the game keeps running.
set -u
. "$(dirname "$0")/lib.bash"

start_display
start_game
wait_for_window
# Each of the six opening screens waits for a click; SDL reads the button's
# state, so each press has to last past a poll.
for picture in 1313 777 1980 19761980 1976 19762005; do
  wait_for_picture "$picture" 40 0.02
  click 320 240
done
# One player against the computer, from the start menu, once its logo shows.
wait_for_picture 302 15 0.05 185 0 280 140
click 315 250
# The round fades in over the stage's backdrop; the strip left of the boards
# shows nothing else.
wait_for_picture 1001 15 0.05 0 0 76 300
screenshot versus-early
sleep 20
screenshot versus-later
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during play"

# Unsteered pairs land in the third column. The two left columns of each
# board (48 x 288 at 76 and 416, top 96) change only under the computer.
idle=$(changed_pixels versus-early versus-later 48x288+76+96)
steered=$(changed_pixels versus-early versus-later 48x288+416+96)
[ "$idle" -eq 0 ] || fail "the idle keyboard board changed its left columns ($idle pixels)"
[ "$steered" -gt 500 ] || fail "the computer placed nothing in its left columns ($steered pixels)"

xdotool key --window "$WINDOW" alt+F4
wait_for_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4"
echo "PASS"
