#!/usr/bin/env bash
# The continue dialog, in a real window: a round lost against the computer
# opens it lit on Yes, and the first Return continues at once, long before
# its countdown would answer No with the game-over picture.
set -u
. "$(dirname "$0")/lib.bash"
with_preferences "seen: 01" "opng: 01"

start_display
xdotool mousemove 630 5
start_game
wait_for_window
wait_for_menu 60

# The menu opens lit on Tutorial: down to the game against the computer.
key Down
sleep 0.5
key Return
menu_gone() { ! showing_picture 302 0.05 185 0 280 140; }
wait_until 20 menu_gone || fail "Return on the game against the computer left the menu up"
sleep 3

# Every pair dropped fast down the middle fills the board within seconds;
# the dialog then holds the boards still around its box.
screenshot continue-playing
xdotool keydown Down
deadline=$(( $(date +%s) + 90 ))
until paused_since continue-playing continue-asked; do
  [ "$(date +%s)" -lt "$deadline" ] || { xdotool keyup Down; fail "the continue dialog never opened"; }
done
xdotool keyup Down

# One Return: the round starts again, and the screen around the box moves.
key Return
still_asking() { paused_since continue-asked continue-after; }
answered() { ! still_asking; }
wait_until 5 answered || fail "the first Return did not answer the continue dialog"
sleep 2
showing_picture 303 0.05 && fail "the first Return answered No: the game-over picture shows"
screenshot continue-continued
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
echo "PASS"
