#!/usr/bin/env bash
# Without the mouse, in a real window: the keys open the key settings and
# back out, pick a game against the computer on the start menu, pause it,
# switch the music off, resume, end the game through its pictures back to
# the menu, and quit. The music switch is read back from the preferences the
# game saves in its private copy.
set -u
. "$(dirname "$0")/lib.bash"
with_preferences "seen: 01" "opng: 01"

# A key, then a moment for the game to draw what it did.
press() {
  key "$1" 0.15
  sleep 0.35
}

start_display
xdotool mousemove 5 5
start_game
wait_for_window

# The opening pages were seen on an earlier start: the title gives way to
# the menu, lit on Tutorial.
wait_for_menu 60
# The mouse moves over no item: the highlight stays where it is.
xdotool mousemove 8 8
sleep 1
# Down three times, to Network Game, down to the Hall of Fame and left to
# Controls, where each key has its pad button beside it (inside the frame
# that marks it, the lit item shows as in the menu picture).
controls_lit() { showing_picture 302 0.04 187 434 70 41; }
for step in Down Down Down Down Left; do
  press "$step"
done
wait_until 4 controls_lit
controls_lit || fail "the highlight never reached Controls (distance $DISTANCE)"
screenshot keys-controls-lit
press Return
wait_until 20 not_showing_picture 302 0.05 185 0 280 140 || fail "Return on Controls did not open the key settings"
# The menu fades out before the key settings fade in and take keys.
sleep 3
screenshot keys-controls
# Escape backs out to the menu, lit on Controls.
press Escape
wait_for_menu 20
screenshot keys-menu
# Up to Solo, to 2 Players, to the game against the computer; Return picks it.
press Up
press Up
press Up
screenshot keys-menu-highlight
press Return
menu_gone() { ! showing_picture 302 0.05 185 0 280 140; }
wait_until 20 menu_gone || fail "Return on the game against the computer left the menu up"
sleep 3

# Escape pauses: the box opens over the boards.
pause_game keys-paused
# The box opens lit on Music; Return switches it off; Escape resumes.
press Return
screenshot keys-music-off
press Escape
sleep 2
screenshot keys-resumed
[ "$(changed_pixels keys-paused keys-resumed 480x240+80+120)" -gt 10000 ] || fail "the pause box stayed after Escape"

# Paused again, lit on Music: right moves to End Game, Return ends the game.
# The results: right, right to Menu, Return; the game-ended picture, ended
# by a key, and the start menu.
pause_game keys-paused-again
press Right
press Return
wait_for_results 30 "after End Game"
press Right
press Right
press Return
wait_for_picture 311 30 0.05
press Return
wait_for_menu 30
screenshot keys-menu-again

# The results saved the preferences: the music is off.
PREFS="$GAME_DIR/Configuration/Preferences.ini"
[ -f "$PREFS" ] || fail "no preferences saved"
head -c 8 "$PREFS" | od -An -c | tr -d ' \n' | grep -q '\\0mod:00' ||
  fail "the music is not saved off: $(head -c 8 "$PREFS" | od -An -c)"

# From the game against the computer, picked last: down to the Hall of
# Fame and right along the bottom row to Quit.
for step in Down Down Down Right Right; do
  press "$step"
done
screenshot keys-quit-highlight
press Return
# A key ends the quit credits whole (pressed again should the fade out have
# swallowed it), and the program with them.
for _ in $(seq 10); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  press Return
done
wait_for_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Quit"
echo PASS
