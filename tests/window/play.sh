#!/usr/bin/env bash
# The whole game as a player meets it, in a real window: through the opening
# to the start menu, a key rebound in the key settings, a one-player game
# played from the keyboard, paused, with the music switched off, resumed and
# ended from the pause dialog into the closing credits; the hall of fame, the
# tutorial skipped, a two-player game past its chooser, and the quit credits
# ending the program. The preferences file then holds the new key and the
# music switch. Screenshots of every step stay in the build's screenshots/.
set -u
. "$(dirname "$0")/lib.bash"
# A fresh private copy: no preferences yet, as on the first start ever.
use_private_copy

DATA="$GAME_DIR/Sugarquake-Data"
PREFS="$GAME_DIR/Configuration/Preferences.ini"

shot() {
  screenshot "play-$1"
  LAST="$SHOTS/play-$1.png"
}

# How far region W x H + X + Y of screenshot $1 is from the same region of
# picture $2 (a file), as a normalized root mean square error.
region_distance() {
  convert "$1" -crop "$4x$5+$2+$3" +repage "$SHOTS/crop-a.png" &&
    convert "$6" -crop "$4x$5+$2+$3" +repage "$SHOTS/crop-b.png" &&
    echo "$(compare -metric RMSE "$SHOTS/crop-a.png" "$SHOTS/crop-b.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')"
}

# Mean brightness (0 to 1) of region W x H + X + Y of screenshot $1.
brightness() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:mean]' info:
}

# How far each of the left board's six columns is from the board picture,
# one line per column: the falling pair's columns stand out.
column_distances() {
  local k
  for k in 0 1 2 3 4 5; do
    region_distance "$1" $(( 76 + 24 * k )) 96 24 288 "$SHOTS/board-picture.png"
  done
}

# The left board's column (0 to 5) furthest from the empty board.
pair_column() {
  shot "$1"
  column_distances "$LAST" | awk '{ if (NR == 1 || $1 > best) { best = $1; column = NR - 1 } } END { print column }'
}

# How many of the left board's columns hold candies.
filled_columns() {
  shot "$1"
  column_distances "$LAST" | awk '$1 > 0.095 { n++ } END { print n + 0 }'
}

below() { [ -n "$1" ] && awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# Waits up to $2 seconds for the whole screen to be within $3 of picture $1.
wait_for_picture() {
  local d=""
  for _ in $(seq $(( $2 * 4 ))); do
    shot waiting
    d=$(region_distance "$LAST" 0 0 640 480 "$DATA/PICT_$1.png")
    [ -n "$d" ] && below "$d" "$3" && return 0
    sleep 0.25
  done
  fail "picture $1 never showed (last distance ${d:-none})"
}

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

# The start menu: its title picture, whose logo nothing covers.
wait_for_menu() {
  local d=""
  for _ in $(seq $(( $1 * 4 ))); do
    shot waiting
    d=$(region_distance "$LAST" 185 0 280 140 "$DATA/PICT_302.png")
    below "$d" 0.05 && return 0
    sleep 0.25
  done
  fail "the start menu never showed (last distance ${d:-none})"
}

# Menu items, as x y of their middle and the W H X Y of their rectangle.
ITEM_VS_CPU=(315 253 272 56 179 225)
ITEM_TWO_PLAYERS=(318 324 272 55 182 297)
ITEM_TUTORIAL=(314 181 223 52 203 155)
ITEM_HALL=(335 453 110 49 280 429)
ITEM_QUIT=(418 455 56 44 390 433)
ITEM_CONTROLS=(233 455 93 49 187 430)

# Clicks on until the start menu is back (through credits and fades).
click_until_menu() {
  for _ in $(seq "$1"); do
    shot returning
    d=$(region_distance "$LAST" 185 0 280 140 "$DATA/PICT_302.png")
    below "$d" 0.05 && return 0
    click 600 20
    sleep 1
  done
  fail "the start menu did not come back"
}

# Picks a menu item: the cursor rests on it first, and it must brighten.
pick() {
  local -n item=$1
  xdotool mousemove 600 20
  sleep 0.8
  shot "$2-before"
  local dim=$(brightness "$LAST" "${item[4]}" "${item[5]}" "${item[2]}" "${item[3]}")
  xdotool mousemove "${item[0]}" "${item[1]}"
  sleep 0.8
  shot "$2-hover"
  local lit=$(brightness "$LAST" "${item[4]}" "${item[5]}" "${item[2]}" "${item[3]}")
  awk -v d="$dim" -v l="$lit" 'BEGIN { exit !(l > d + 0.1) }' || fail "$2 did not brighten under the cursor ($dim to $lit)"
  click "${item[0]}" "${item[1]}"
}

# The stage 1 board picture, placed where both board windows show it.
convert -size 640x480 xc:black "$DATA/PICT_1100.png" -geometry +76+96 -composite \
  "$DATA/PICT_1100.png" -geometry +416+96 -composite "$SHOTS/board-picture.png"

start_display
start_game
wait_for_window

# The opening screens each give way to a click.
for _ in $(seq 40); do
  shot opening
  d=$(region_distance "$LAST" 0 0 640 480 "$DATA/PICT_302.png")
  below "$d" 0.12 && break
  click 600 20
  sleep 1
done
wait_for_menu 5
shot menu

# Key settings: 1P Left becomes J.
pick ITEM_CONTROLS controls
sleep 2
shot key-settings
click 217 230
sleep 0.5
key j
sleep 0.5
shot key-rebound
click 227 350
wait_for_menu 10

# One player against the computer.
pick ITEM_VS_CPU vs-cpu
sleep 4
shot game-start
for window in "76 96" "416 96"; do
  set -- $window
  d=$(region_distance "$LAST" "$1" "$2" 144 288 "$SHOTS/board-picture.png")
  below "$d" 0.15 || fail "no board window at $1,$2 (distance $d)"
done
# The score window below the left board stands on the stage's backdrop.
d=$(region_distance "$LAST" 76 398 144 32 "$DATA/PICT_1101.png")
below "$d" 0.1 && fail "no score window below the left board"

# The pair enters in the third column; J, now the left key, and the right
# arrow move it, the up arrow turns it beside itself, the down arrow drops it.
[ "$(pair_column pair-enters)" -eq 2 ] || fail "the pair did not enter in the third column"
key j
[ "$(pair_column pair-left)" -eq 1 ] || fail "J did not move the pair left"
key Right
[ "$(pair_column pair-right)" -eq 2 ] || fail "the right arrow did not move the pair right"
key Up
[ "$(filled_columns pair-turned)" -eq 2 ] || fail "the up arrow did not turn the pair beside itself"
key Down 2
sleep 0.5
shot pair-dropped

# Escape pauses: the dialog hides the boards; music goes off, then resume.
key Escape 0.3
sleep 2
shot pause-dialog
d=$(region_distance "$LAST" 76 96 144 288 "$SHOTS/board-picture.png")
below "$d" 0.15 && fail "the board stayed visible behind the pause dialog"
click 250 250
sleep 0.5
shot music-off
click 410 310
sleep 2
shot resumed
d=$(region_distance "$LAST" 76 96 144 288 "$SHOTS/board-picture.png")
below "$d" 0.15 || fail "the board did not come back after resuming (distance $d)"

# Ending the game from the pause dialog leads through the picture of a game
# ended by choice to the closing credits; a click ends those.
key Escape 0.3
sleep 2
shot pause-again
click 410 250
wait_for_picture 311 10 0.05
shot game-ended
click 600 20
for _ in $(seq 40); do
  shot credits
  d=$(region_distance "$LAST" 320 0 320 480 "$DATA/PICT_301.png")
  below "$d" 0.05 && break
  sleep 0.25
done
below "$d" 0.05 || fail "the closing credits never showed (distance $d)"
sleep 2
shot credits-rolling
click 600 20
wait_for_menu 10

# The hall of fame waits for a click; the best combo's replay follows and
# gives the menu back by itself.
pick ITEM_HALL hall
sleep 3
shot hall-of-fame
d=$(region_distance "$LAST" 185 0 280 140 "$DATA/PICT_302.png")
below "$d" 0.05 && fail "the hall of fame did not open"
click 600 20
sleep 3
shot best-combo
wait_for_menu 30

# The tutorial, skipped from its pause dialog.
pick ITEM_TUTORIAL tutorial
sleep 5
shot tutorial
key Escape 0.3
sleep 2
shot tutorial-pause
click 410 250
click_until_menu 30

# Two players: the difficulty chooser opens the round and closes by itself.
pick ITEM_TWO_PLAYERS two-players
sleep 3
shot chooser
sleep 10
shot two-player-round
key Escape 0.3
sleep 2
shot two-player-pause
click 410 250
click_until_menu 30

# Quit: the quit credits end the program by themselves.
pick ITEM_QUIT quit
sleep 3
shot quit-credits
wait_for_exit 120
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after the quit credits"

# The rebound key and the music switch were saved.
grep -qa '^keys: 6A000000' "$PREFS" || fail "the preferences file lacks the J binding: $(grep -a keys "$PREFS")"
grep -qaP '^\x00mod: 00$' "$PREFS" || fail "the preferences file does not hold music off"

# Escape during the quit credits ends the program with status 1.
start_game
wait_for_window
for _ in $(seq 40); do
  shot opening-again
  d=$(region_distance "$LAST" 185 0 280 140 "$DATA/PICT_302.png")
  below "$d" 0.05 && break
  click 600 20
  sleep 1
done
wait_for_menu 5
pick ITEM_QUIT quit-again
sleep 3
key Escape 0.5
wait_for_exit 30
[ "$EXIT_STATUS" -eq 1 ] || fail "exit status $EXIT_STATUS after Escape in the quit credits"
echo "PASS"
