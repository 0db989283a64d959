#!/usr/bin/env bash
# What a player in a hurry does, in a real window: keys skip the opening
# screens (a key held from before does not), the new moves change the board
# (a turn back, a hard drop), a key ends the credits whole, and after End
# Game Escape leaves the results and a key the picture, back to the start
# menu. Runs from a private copy
# of the game whose preferences say the splash was seen.
set -u
. "$(dirname "$0")/lib.bash"
with_preferences "seen: 01"


shot() {
  screenshot "quick-$1"
  LAST="$SHOTS/quick-$1.png"
}

region_distance() {
  convert "$1" -crop "$4x$5+$2+$3" +repage "$SHOTS/quick-crop-a.png" &&
    convert "$6" -crop "$4x$5+$2+$3" +repage "$SHOTS/quick-crop-b.png" &&
    echo "$(compare -metric RMSE "$SHOTS/quick-crop-a.png" "$SHOTS/quick-crop-b.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')"
}

below() { [ -n "$1" ] && awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# Waits up to $2 seconds for region W H X Y ($4-$7, default the whole
# screen) to be within $3 of picture $1.
wait_for_picture() {
  local d=""
  for _ in $(seq $(( $2 * 4 ))); do
    shot waiting
    d=$(region_distance "$LAST" "${6:-0}" "${7:-0}" "${4:-640}" "${5:-480}" "$DATA/PICT_$1.png")
    below "$d" "$3" && return 0
    sleep 0.25
  done
  fail "picture $1 never showed (last distance ${d:-none})"
}

# Like wait_for_picture, but only says whether the picture showed.
shows_picture() {
  local d=""
  for _ in $(seq $(( $2 * 4 ))); do
    shot waiting
    d=$(region_distance "$LAST" 0 0 640 480 "$DATA/PICT_$1.png")
    below "$d" "$3" && return 0
    sleep 0.25
  done
  return 1
}

wait_for_menu() { wait_for_picture 302 "$1" 0.05 280 140 185 0; }

click() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}

key() {
  xdotool keydown "$1"
  sleep "${2:-0.15}"
  xdotool keyup "$1"
}

# The cells of the left board that hold a candy, as sorted "column row"
# pairs on one line. A candy's outline and highlight make a cell busy, where
# the bare board is smooth: each cell's mean local deviation tells them
# apart, whatever the colours of candy and board.
board_cells() {
  convert "$1" -crop 144x288+76+96 +repage -colorspace Gray -statistic StandardDeviation 3x3 \
    -scale 6x12! -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9.]*\).*/\1 \2 \3/p' |
    awk '$3 >= 9 { print $1, $2 + 1 }' | sort -n -k1 -k2 | tr '\n' ' '
}

# Which credits page picture, 304 to 310, screenshot $1 shows: the page
# whose left edge strip is nearest in mean colour (the strip is never
# covered by text or panel; the page scrolls, so whole pictures are compared).
credits_page() {
  local shot_mean page
  shot_mean=$(convert "$1" -crop 24x480+0+0 +repage -scale 1x1! -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p')
  for page in 304 305 306 307 308 309 310; do
    echo "$page $(convert "$DATA/PICT_$page.png" -crop 24x730+0+0 +repage -scale 1x1! -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p')"
  done | awk -v s="$shot_mean" 'BEGIN { split(s, m, " ") }
    { d = ($2 - m[1]) ^ 2 + ($3 - m[2]) ^ 2 + ($4 - m[3]) ^ 2; if (NR == 1 || d < best) { best = d; page = $1 } }
    END { print page }'
}

start_display
start_game
wait_for_window

# The story: a key press ends it long before its fifty seconds.
wait_for_picture 1313 40 0.02
story_shown=$(date +%s)
key space
wait_for_picture 777 10 0.02
[ $(( $(date +%s) - story_shown )) -lt 20 ] || fail "a key did not end the story early"

# A key pressed on the credits screen ends it; held on into the next screen,
# it does not end that one too. (Shift: the screens wait for the release of
# the typing keys before they fade out, not for this one.)
xdotool keydown Shift_L
wait_for_picture 1980 10 0.02
sleep 3
shot held-key
d=$(region_distance "$LAST" 0 0 640 480 "$DATA/PICT_1980.png")
below "$d" 0.02 || fail "a key held from the screen before ended this one (distance $d)"
xdotool keyup Shift_L
sleep 0.5
key Return
wait_for_picture 19761980 10 0.02
key Return
wait_for_picture 1976 10 0.02
key Return
wait_for_picture 19762005 10 0.02
shot controls-picture
key Return
wait_for_menu 15

# The key settings show the turn back and the hard drop of both players.
click 233 455
sleep 2.5
shot key-settings
click 227 352
wait_for_menu 10

# One player against the computer: the first pair comes down the third
# column upright; the turn back lays it across the second and third columns,
# and the hard drop puts it on the floor at once.
click 315 253
cells=""
for _ in $(seq 200); do
  shot entering
  cells=$(board_cells "$LAST")
  case "$cells" in
    "2 "[1-4]" "|"2 "[1-4]" 2 "[1-5]" ") break ;;
  esac
  sleep 0.1
done
case "$cells" in
  "2 "[1-4]" "|"2 "[1-4]" 2 "[1-5]" ") ;;
  *) fail "the first pair was not seen coming down the third column: $cells" ;;
esac

# The columns holding a candy in cells "$1", as a sorted list.
columns_of() {
  echo "$1" | awk '{ for (i = 1; i < NF; i += 2) seen[$i] = 1; for (c in seen) printf "%s ", c }' | tr ' ' '\n' | sort | tr '\n' ' '
}

# On a busy machine the game may take a while to act on a key, and a shot
# may catch a candy mid-turn: each move is looked for until a deadline.
key Control_R
for _ in $(seq 40); do
  shot turned-back
  cells=$(board_cells "$LAST")
  [ "$(columns_of "$cells")" = "1 2 " ] && break
  sleep 0.1
done
[ "$(columns_of "$cells")" = "1 2 " ] || fail "the turn back did not lay the pair across the second and third columns: $cells"
key Shift_R
dropped=""
for _ in $(seq 40); do
  shot hard-dropped
  cells=$(board_cells "$LAST")
  case " $cells" in
    *" 1 12 "*" 2 12 "*) dropped=yes; break ;;
  esac
  sleep 0.1
done
[ -n "$dropped" ] || fail "the hard drop did not put the pair on the floor: $cells"

# Waits up to ten seconds for credits page $1, or fails with message $2.
wait_for_credits_page() {
  for _ in $(seq 40); do
    shot credits
    [ "$(credits_page "$LAST")" = "$1" ] && return 0
    sleep 0.25
  done
  fail "$2"
}

# Credits (About) from the pause dialog: a key ends them whole, long before
# the first page's sixteen seconds, back into the pause dialog.
key Escape 0.3
sleep 2
click 410 280
wait_for_credits_page 304 "the first credits page never showed"
page_shown=$(date +%s)
sleep 1
key Return
# The stage's backdrop left of the boards, as around the pause box.
wait_until 10 showing_picture 1001 0.05 0 0 76 300 || fail "a key did not end the credits (distance $DISTANCE)"
[ $(( $(date +%s) - page_shown )) -lt 12 ] || fail "the credits ended only with their first page's time"
shot credits-ended

# End Game, from the pause dialog the credits returned to: the results, left
# with Escape; the picture of a game ended by choice, ended by a key; and the
# start menu. (Should the credits still be up, the click only ends them: try again.)
for _ in $(seq 5); do
  click 410 250
  results_shown && break
  sleep 2
done
wait_for_results 15 "after End Game"
shot results
key Escape
wait_for_picture 311 15 0.05
shot game-ended
key Return
wait_for_menu 10
shot menu-again

# The results saved the preferences, the splash flag with them.
grep -qa '^seen: 01' "$GAME_DIR/Configuration/Preferences.ini" || fail "the splash flag was not kept"
echo "PASS"
