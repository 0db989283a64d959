#!/usr/bin/env bash
# Left alone in the start menu, the game plays a computer match with "DEMO"
# shown; a key brings the menu back at once, and the demo wrote no replay.
# SUGARQUAKE_DEMO_IDLE shortens the wait from half a minute to two seconds.
set -u
. "$(dirname "$0")/lib.bash"

export SUGARQUAKE_DEMO_IDLE=2
start_display
start_game
wait_for_window
click_until_menu 120
# The pointer is left where it is: only idle time passes from here.
deadline=$(( $(date +%s) + 60 ))
while showing_picture 302 0.05 185 0 280 140; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "the demo never started"
  sleep 0.25
done
# Both boards are played by the computer: their windows keep changing.
sleep 3
screenshot demo-early
wait_for_change demo-early 144x288+76+96 20
wait_for_change demo-early 144x288+416+96 20
screenshot demo-playing
key space
wait_for_menu 10
screenshot demo-left
[ ! -e "$GAME_DIR/Configuration/Replays" ] || [ -z "$(ls "$GAME_DIR/Configuration/Replays")" ] ||
  fail "the demo left a replay: $(ls "$GAME_DIR/Configuration/Replays")"
xdotool key --window "$WINDOW" alt+F4
wait_for_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4"
echo "PASS"
