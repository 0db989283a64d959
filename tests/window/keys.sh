#!/usr/bin/env bash
# Without the mouse, in a real window: the keys pick a game against the
# computer on the start menu, pause it, switch the music off, resume, end the
# game through its pictures back to the menu. The game runs from a private
# copy with its own Configuration and HOME; the music switch is read back
# from the preferences it saves.
set -u
. "$(dirname "$0")/lib.bash"

DATA="$GAME_DIR/Sugarquake-Data"
use_private_copy "seen: 01"

shot() {
  screenshot "keys-$1"
  LAST="$SHOTS/keys-$1.png"
}

# RMSE, 0 to 1, between region W H X Y ($1-$4) of two pictures.
region_distance() {
  convert "$5" -crop "$1x$2+$3+$4" +repage "$SHOTS/keys-crop-a.png" &&
    convert "$6" -crop "$1x$2+$3+$4" +repage "$SHOTS/keys-crop-b.png" &&
    compare -metric RMSE "$SHOTS/keys-crop-a.png" "$SHOTS/keys-crop-b.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

below() { [ -n "$1" ] && awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# Waits up to $2 seconds for region W H X Y ($3-$6) to be within 0.05 of
# picture $1, pressing key $7 (if given) every second meanwhile.
wait_for_picture() {
  local d="" n=0
  for _ in $(seq $(( $2 * 4 ))); do
    shot waiting
    d=$(region_distance "$3" "$4" "$5" "$6" "$LAST" "$DATA/PICT_$1.png")
    below "$d" 0.05 && return 0
    n=$((n + 1))
    if [ -n "${7:-}" ] && [ $((n % 4)) -eq 0 ]; then key "$7"; fi
    sleep 0.25
  done
  fail "picture $1 never showed (last distance ${d:-none})"
}

# Waits up to $2 seconds for region W H X Y ($3-$6) to differ by more than
# 0.05 from screenshot $1.
wait_for_change() {
  local d=""
  for _ in $(seq $(( $2 * 4 ))); do
    shot waiting
    d=$(region_distance "$3" "$4" "$5" "$6" "$LAST" "$SHOTS/keys-$1.png")
    [ -n "$d" ] && ! below "$d" 0.05 && return 0
    sleep 0.25
  done
  fail "the screen never changed from $1 (last distance ${d:-none})"
}

key() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.35
}

# The menu's logo, above every item.
wait_for_menu() { wait_for_picture 302 "$1" 280 140 185 0 "${2:-}"; }

start_display
xdotool mousemove 5 5
start_game
wait_for_window

# Return skips the opening screens; on the menu a first key only shows the
# highlight, so one landing there picks nothing.
wait_for_menu 120 Return
shot menu
# The mouse moves: it owns the highlight again, over no item.
xdotool mousemove 8 8
sleep 1
# Up shows the highlight on the tutorial and wraps round to Quit; left twice
# reaches Controls, where each key has its pad button beside it.
key Up
key Up
key Left
key Left
key Return
sleep 3
shot controls
d=$(region_distance 280 140 185 0 "$LAST" "$DATA/PICT_302.png")
below "$d" 0.05 && fail "Return on Controls did not open the key settings"
# Escape backs out to a fresh menu.
key Escape
wait_for_menu 20
# Down shows the highlight on the tutorial, then moves it to the game
# against the computer; Return picks it.
key Down
key Down
shot menu-highlight
key Return
wait_for_change menu 20 280 140 185 0
sleep 3
shot playing

# Escape pauses: the box opens over the boards.
key Escape
wait_for_change playing 10 400 200 120 140
sleep 2
shot paused
# Down shows the highlight on Music, Return switches it off; Escape resumes.
key Down
key Return
shot music-off
key Escape
sleep 2
shot resumed
d=$(region_distance 400 200 120 140 "$SHOTS/keys-resumed.png" "$SHOTS/keys-paused.png")
below "$d" 0.05 && fail "the pause box stayed after Escape"

# Paused again: right shows Music, right moves to End Game, Return ends the game.
key Escape
wait_for_change resumed 10 400 200 120 140
sleep 2
key Right
key Right
key Return
# The game-ended picture, ended by a key; the closing roll over its
# picture, right of the roll's strip, ended by Escape.
wait_for_picture 311 30 640 480 0 0
key Return
wait_for_picture 301 30 300 480 330 0
key Escape
wait_for_menu 30
shot menu-again

# The closing roll saved the preferences: the music is off.
PREFS="$PRIVATE_COPY/Configuration/Preferences.ini"
[ -f "$PREFS" ] || fail "no preferences saved"
head -c 8 "$PREFS" | od -An -c | tr -d ' \n' | grep -q '\\0mod:00' ||
  fail "the music is not saved off: $(head -c 8 "$PREFS" | od -An -c)"

# Up shows the highlight on the tutorial, up again wraps round to Quit.
key Up
key Up
shot quit-highlight
key Return
for _ in $(seq 240); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  key Return
done
wait_for_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Quit"
echo PASS
