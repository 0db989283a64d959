#!/usr/bin/env bash
# The opening picture screens: the story shows its picture, a click moves on
# to the next screen long before the story's time is up, so does a key
# press, and Alt+F4 ends the program in the middle of the opening.
set -u
. "$(dirname "$0")/lib.bash"

start_display
start_game
wait_for_window

wait_for_picture 1313 40 0.02
screenshot opening-story
story_shown=$(date +%s)

# The story stays about fifty seconds; a click ends it once the button is up.
click 320 240
wait_for_picture 777 10 0.02
[ $(( $(date +%s) - story_shown )) -lt 20 ] || fail "the click did not end the story early"
screenshot opening-credits

# A key pressed while a screen shows ends it as a click does (a key held
# from the screen before does not: see quick.sh).
key space
wait_for_picture 1980 10 0.02

xdotool key --window "$WINDOW" alt+F4
wait_for_exit 10
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4"
echo "PASS"
