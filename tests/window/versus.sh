#!/usr/bin/env bash
# One player against the computer in a real window: the computer fills its
# board while the keyboard board sits idle, and the game keeps running.
set -u
. "$(dirname "$0")/lib.bash"

# Pixels that differ between two screenshots inside the rectangle WxH+X+Y.
changed_pixels() {
  convert "$SHOTS/$1.png" -crop "$3" +repage "$SHOTS/crop-a.png"
  convert "$SHOTS/$2.png" -crop "$3" +repage "$SHOTS/crop-b.png"
  compare -metric AE "$SHOTS/crop-a.png" "$SHOTS/crop-b.png" null: 2>&1 | cut -d' ' -f1
}

# True when the screen shows picture $1 at full brightness.
showing() {
  xwd -root -silent | convert xwd:- "$SHOTS/versus-now.png" || fail "screenshot"
  d=$(compare -metric RMSE "$SHOTS/versus-now.png" "$GAME_DIR/Sugarquake-Data/PICT_$1.png" null: 2>&1 |
      sed -n 's/.*(\(.*\)).*/\1/p')
  [ -n "$d" ] && awk -v d="$d" 'BEGIN { exit !(d < 0.02) }'
}

start_display
rm -rf "$GAME_DIR/Configuration"
start_game
wait_for_window
# Each of the six opening screens waits for a click; SDL reads the button's
# state, so each press has to last past a poll.
for picture in 1313 777 1980 19761980 1976 19762005; do
  for _ in $(seq 160); do
    showing "$picture" && break
    sleep 0.25
  done
  showing "$picture" || fail "opening picture $picture never showed"
  xdotool mousemove 320 240 mousedown 1
  sleep 0.3
  xdotool mouseup 1
done
# One player against the computer, from the start menu.
sleep 3
xdotool mousemove 315 250 mousedown 1
sleep 0.3
xdotool mouseup 1
sleep 3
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
