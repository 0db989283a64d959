#!/usr/bin/env bash
# The whole game as a player meets it, in a real window: through the opening
# to the start menu, a key rebound in the key settings, a one-player game
# played from the keyboard, paused, with the music switched off, resumed and
# ended from the pause dialog into its results and, through their Menu, the
# picture of a game ended by choice; the hall of fame, the tutorial skipped
# straight back to the menu, a two-player game past its chooser ended into
# its results, and the quit credits ending the program. The preferences file then holds the new key and the
# music switch. Screenshots of every step stay in the build's screenshots/.
set -u
. "$(dirname "$0")/lib.bash"

PREFS="$GAME_DIR/Configuration/Preferences.ini"

shot() {
  screenshot "play-$1"
  LAST="$SHOTS/play-$1.png"
}

# Mean brightness (0 to 1) of region W x H + X + Y of screenshot $1.
brightness() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:mean]' info:
}

# The left board's empty picture, to tell its columns apart from it.
LEFT_BOARD="$SCRATCH/left-board.png"
convert "$BOARDS" -crop 144x288+76+96 +repage "$LEFT_BOARD"

# Takes screenshot $1 and prints how far each of the left board's six columns
# is from the empty board (normalized RMS error), one line per column: the
# falling pair's columns stand out. One process for all six, so that a
# look at the board is quick even on a busy machine, while the pair falls.
column_distances() {
  xwd -root -silent | convert xwd:- -write "$SHOTS/play-$1.png" -crop 144x288+76+96 +repage "$LEFT_BOARD" \
    -compose difference -composite -evaluate pow 2 -crop 24x288 +repage -format '%[fx:sqrt(mean)]\n' info:
}

# Of such distances: the column (0 to 5) furthest from the empty board, and
# how many columns hold candies.
furthest_column() { awk '{ if (NR == 1 || $1 > best) { best = $1; column = NR - 1 } } END { print column }'; }
filled_count() { awk '$1 > 0.05 { n++ } END { print n + 0 }'; }

pair_column() { column_distances "$1" | furthest_column; }
filled_columns() { column_distances "$1" | filled_count; }

# Presses key $1 and waits for the pair to reach column $2: a late frame
# only delays the picture. A press the game did not see (its pass came
# after the release) is tried again, twice at most; a pair that went past
# the column fails at once.
move_pair() {
  local from="$3" now tries=0
  key "$1"
  while :; do
    for _ in $(seq 8); do
      now=$(pair_column "$4")
      [ "$now" -eq "$2" ] && return 0
      [ "$now" -ne "$from" ] && fail "$1 moved the pair from column $from to $now, not $2"
      sleep 0.25
    done
    tries=$(( tries + 1 ))
    [ $tries -lt 3 ] || fail "$1 did not move the pair from column $from to $2"
    echo "$1: no move seen, pressed again"
    key "$1"
  done
}

# Menu items, as x y of their middle and the W H X Y of their rectangle.
ITEM_VS_CPU=(315 253 272 56 179 225)
ITEM_TWO_PLAYERS=(318 324 272 55 182 297)
ITEM_TUTORIAL=(314 181 223 52 203 155)
ITEM_HALL=(312 453 102 49 261 429)
ITEM_QUIT=(462 455 54 44 435 433)
ITEM_CONTROLS=(222 455 78 49 183 430)

# Picks a menu item: the cursor rests on it first, and it must brighten.
item_brightness() {
  local -n it=$1
  shot "$2"
  brightness "$LAST" "${it[4]}" "${it[5]}" "${it[2]}" "${it[3]}"
}
brighter() { awk -v d="$1" -v l="$(item_brightness "$2" "$3")" 'BEGIN { exit !(l > d + 0.1) }'; }
pick() {
  local -n item=$1
  xdotool mousemove 600 20
  sleep 0.5
  local dim=$(item_brightness "$1" "$2-before")
  xdotool mousemove "${item[0]}" "${item[1]}"
  wait_until 5 brighter "$dim" "$1" "$2-hover" || fail "$2 did not brighten under the cursor (from $dim)"
  click "${item[0]}" "${item[1]}"
}

start_display
start_game
wait_for_window

# The opening screens each give way to a click.
click_until_menu 90
shot menu

# Key settings: 1P Left becomes J.
pick ITEM_CONTROLS controls
# The dialog opens over the menu; its colours never stand still, so a
# moment is left for it to grow. The new key shows in the game and the file.
wait_for_change play-controls-hover 280x140+185+0 10
sleep 1
shot key-settings
click 217 230
sleep 0.5
shot key-waiting
key j
sleep 0.5
shot key-rebound
click 227 350
wait_for_menu 20

# One player against the computer, once the round has faded in.
pick ITEM_VS_CPU vs-cpu
wait_for_picture 1001 20 0.05 0 0 76 300
shot game-start
for window in "76 96" "416 96"; do
  set -- $window
  d=$(region_distance "$LAST" "$1" "$2" 144 288 "$BOARDS")
  below "$d" 0.15 || fail "no board window at $1,$2 (distance $d)"
done
# The score window below the left board stands on the stage's backdrop.
d=$(region_distance "$LAST" 76 398 144 32 "$DATA/PICT_1001.png")
below "$d" 0.1 && fail "no score window below the left board"

# The pair enters in the third column; J, now the left key, and the right
# arrow move it, the up arrow turns it beside itself, the down arrow drops it.
pair_entered() {
  local d
  d=$(column_distances pair-enters)
  [ "$(filled_count <<<"$d")" -eq 1 ] && [ "$(furthest_column <<<"$d")" -eq 2 ]
}
wait_until 10 pair_entered || fail "the pair did not enter in the third column"
move_pair j 1 2 pair-left
move_pair Right 2 1 pair-right
key Up
pair_turned() { [ "$(filled_columns pair-turned)" -eq 2 ]; }
wait_until 3 pair_turned || fail "the up arrow did not turn the pair beside itself"
key Down 2
shot pair-dropped

# Escape pauses: the dialog hides the boards; music goes off, then resume.
pause_game play-pause-dialog
boards_hidden || fail "the boards stayed visible behind the pause dialog (distance $DISTANCE)"
click 250 250
wait_for_change play-pause-dialog 24x24+178+238 5
shot music-off
click 410 310
wait_until 10 boards_shown || fail "the boards did not come back after resuming (distance $DISTANCE)"
shot resumed

# Ending the game from the pause dialog shows the results; a click on Menu
# leads through the picture of a game ended by choice, which a click ends.
pause_game play-pause-again
click 410 250
wait_for_results 20 "after End Game"
shot results
click "${RESULTS_MENU[@]}"
wait_for_picture 311 20 0.05
shot game-ended
click 600 20
wait_for_menu 20

# The hall of fame waits for a click; the best combo's replay follows and
# gives the menu back by itself.
pick ITEM_HALL hall
wait_for_change play-hall-hover 280x140+185+0 10
sleep 1
shot hall-of-fame
showing_picture 302 0.05 185 0 280 140 && fail "the hall of fame did not open"
click 600 20
wait_for_change play-hall-of-fame 480x240+80+120 10
shot best-combo
wait_for_menu 60

# The tutorial, skipped from its pause dialog: the start menu, nothing between.
pick ITEM_TUTORIAL tutorial
wait_for_picture 2301 20 0.08 0 0 76 300
pause_game play-tutorial-pause
click 410 250
wait_for_menu 20

# Two players: the set-up, then the difficulty chooser opens the round and
# closes by itself after eight seconds.
pick ITEM_TWO_PLAYERS two-players
# The set-up first: a click on Start plays to the two rounds it opens on.
wait_for_results 20 "for the two-player set-up"
shot two-player-set-up
click 320 308
wait_until 20 panel_at 273 284 3 40 || fail "no tally between the two players' boards ($DISTANCE)"
sleep 3
shot chooser
sleep 8
pause_game play-two-player-pause
click 410 250
wait_for_results 20 "after the two-player game was ended"
click "${RESULTS_MENU[@]}"
wait_for_menu 20

# Quit: the quit credits end the program by themselves.
pick ITEM_QUIT quit
wait_for_change play-quit-hover 280x140+185+0 10
# A moment for the first page to come up, for the screenshot.
sleep 3
shot quit-credits
# Seven pages of a thousand ticks each, about two minutes, and their fades.
wait_for_exit 240
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after the quit credits"

# The rebound key and the music switch were saved.
grep -qa '^keys: 6A000000' "$PREFS" || fail "the preferences file lacks the J binding: $(grep -a keys "$PREFS")"
grep -qaP '^\x00mod: 00$' "$PREFS" || fail "the preferences file does not hold music off"

# Escape during the quit credits ends them at once, and the program with status 0.
start_game
wait_for_window
click_until_menu 90
pick ITEM_QUIT quit-again
# Escape means nothing while the menu fades out, so it is pressed until the
# program ends.
deadline=$(( $(date +%s) + 60 ))
while kill -0 "$GAME_PID" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do
  key Escape 0.3
  sleep 1
done
wait_for_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Escape in the quit credits"
echo "PASS"
