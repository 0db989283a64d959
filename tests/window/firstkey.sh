#!/usr/bin/env bash
# The first key after the start menu comes back acts at once, whatever took
# the screen before: a mouse move, the Controls dialog, the demo, a game
# ended into its results. Each step presses one key once and waits
# for its effect; a key the game lost would leave the highlight where it was.
set -u
. "$(dirname "$0")/lib.bash"
with_preferences "seen: 01" "opng: 01"
export SUGARQUAKE_DEMO_IDLE=8

# Each item's rectangle in the menu picture, inside the frame that marks it:
# left top width height.
declare -A ITEM=(
  [tutorial]="207 159 215 44" [vs-cpu]="183 229 264 48" [two-players]="186 301 264 47"
  [network]="304 362 92 62" [hall]="265 433 94 41" [controls]="187 434 70 41"
)

# A lit item shows as in the menu picture; the others are dimmed.
lit() {
  # shellcheck disable=SC2086
  showing_picture 302 0.06 ${ITEM[$1]}
}

# One press of KEY, after which ITEM must light within a few seconds.
press_lights() {
  key "$1"
  wait_until 4 lit "$2" || fail "$3: $1 did not light $2 (distance ${DISTANCE:-none})"
}

menu_gone() { ! showing_picture 302 0.05 185 0 280 140; }
results_gone() { ! results_shown; }

start_display
xdotool mousemove 630 5
start_game
wait_for_window
wait_for_menu 60
wait_until 4 lit tutorial || fail "the menu opened with nothing lit on Tutorial"

# A mouse move over no item, then the first Down.
xdotool mousemove 620 10 sleep 0.2 mousemove 630 20
sleep 0.5
press_lights Down vs-cpu "after a mouse move"

# Down to the Hall of Fame, left to Controls, Return: the dialog; Escape
# closes it, and the first Return opens it again at once.
press_lights Down two-players "walking down"
press_lights Down network "walking down"
press_lights Down hall "walking down"
press_lights Left controls "walking left"
for round in first second; do
  key Return
  wait_until 10 menu_gone || fail "the $round Return on Controls did not open the dialog"
  sleep 1.5
  key Escape
  wait_for_menu 20
done
press_lights Right hall "after Controls closed"

# Left alone, the menu gives way to the demo; a key ends it, the menu comes
# back lit on the item picked last, Controls, and the first key acts.
wait_until 30 menu_gone || fail "the demo never started"
sleep 1
key x
wait_for_menu 20
press_lights Right hall "after the demo"

# A two-player game ended from the pause dialog gives its results; the
# keys pick Menu there, and the first key on the menu acts.
press_lights Up network "walking up"
press_lights Up two-players "walking up"
key Return
wait_for_results 20 "for the two-player set-up"
key Return
wait_until 20 results_gone || fail "Return on the two-player set-up did not start the game"
sleep 2
pause_game firstkey-pause
key Right
sleep 0.3
key Return
wait_for_results 20 "after the two-player game was ended"
key Right
sleep 0.3
key Right
sleep 0.3
key Return
wait_for_menu 30
press_lights Down network "after the results"
echo "PASS"
