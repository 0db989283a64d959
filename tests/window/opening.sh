#!/usr/bin/env bash
# The opening picture screens: the story shows its picture, a click moves on
# to the next screen long before the story's time is up, so does a key
# press, and Alt+F4 ends the program in the middle of the opening.
set -u
. "$(dirname "$0")/lib.bash"
# A fresh private copy: no preferences yet, as on the first start ever.
use_private_copy

DATA="$GAME_DIR/Sugarquake-Data"

# How far the screen is from picture $1, as a normalized root mean square error.
distance_to() {
  xwd -root -silent | convert xwd:- "$SHOTS/opening-now.png" || fail "screenshot"
  compare -metric RMSE "$SHOTS/opening-now.png" "$DATA/PICT_$1.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

# Waits up to $2 seconds for the screen to show picture $1 at full brightness.
wait_for_picture() {
  for _ in $(seq $(( $2 * 4 ))); do
    d=$(distance_to "$1")
    if [ -n "$d" ] && awk -v d="$d" 'BEGIN { exit !(d < 0.02) }'; then
      return 0
    fi
    sleep 0.25
  done
  fail "picture $1 never showed (last distance ${d:-none})"
}

start_display
start_game
wait_for_window

wait_for_picture 1313 40
screenshot opening-story
story_shown=$(date +%s)

# The story stays about fifty seconds; a click ends it once the button is up.
xdotool mousemove 320 240 mousedown 1
sleep 0.3
xdotool mouseup 1
wait_for_picture 777 10
[ $(( $(date +%s) - story_shown )) -lt 20 ] || fail "the click did not end the story early"
screenshot opening-credits

# A key pressed while a screen shows ends it as a click does (a key held
# from the screen before does not: see quick.sh).
xdotool key space
wait_for_picture 1980 10

xdotool key --window "$WINDOW" alt+F4
wait_for_exit 10
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4"
echo "PASS"
