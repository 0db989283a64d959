#!/usr/bin/env bash
# On a 1920 x 1080 desktop: the default start fills the screen with the picture
# magnified twice and centred on black, without a mode change; the mouse works
# in the magnified picture and not on the black bars; Alt+Enter makes a
# 1280 x 960 window and back; the choice is remembered; --window --scale 1
# gives a 640 x 480 window.
set -u
. "$(dirname "$0")/lib.bash"

# The picture at 2x sits at 320, 60 on the 1920 x 1080 screen.
LEFT=320
TOP=60

# RMSE between the screen's rectangle WxH+X+Y and picture $1 magnified to it.
distance() {
  xwd -root -silent | convert xwd:- -crop "$2" +repage "$SHOTS/display-now.png" || fail "screenshot"
  convert "$DATA/PICT_$1.png" -sample "${3:-200}%" "$SHOTS/display-expected.png"
  compare -metric RMSE "$SHOTS/display-now.png" "$SHOTS/display-expected.png" null: 2>&1 |
    sed -n 's/.*(\(.*\)).*/\1/p'
}

# Waits until the screen shows picture $1 in rectangle $2 at $3 percent.
wait_for_picture() {
  for _ in $(seq 120); do
    d=$(distance "$@")
    [ -n "$d" ] && awk -v d="$d" 'BEGIN { exit !(d < 0.02) }' && return 0
    sleep 0.25
  done
  fail "picture $1 never showed in $2 (last distance ${d:-none})"
}

click_at() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.3
  xdotool mouseup 1
}

# Game coordinates to screen coordinates at 2x.
screen_x() { echo $(( LEFT + 2 * $1 )); }
screen_y() { echo $(( TOP + 2 * $1 )); }

window_size() {
  xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: //p'
}

# Waits up to 20 s for the game's window to have size $1.
wait_for_size() {
  for _ in $(seq 80); do
    [ "$(window_size)" = "$1" ] && return 0
    sleep 0.25
  done
  fail "the window is $(window_size), not $1"
}

# How many pixels of screenshot $1 inside the rectangle $2 (WxH+X+Y) are not black.
lit_pixels() {
  convert "$SHOTS/$1.png" -crop "$2" +repage -threshold 0 -format "%[fx:round(mean*w*h)]" info:
}

changed_pixels() {
  convert "$SHOTS/$1.png" -crop "$3" +repage "$SHOTS/crop-a.png"
  convert "$SHOTS/$2.png" -crop "$3" +repage "$SHOTS/crop-b.png"
  compare -metric AE "$SHOTS/crop-a.png" "$SHOTS/crop-b.png" null: 2>&1 | cut -d' ' -f1
}

# Alt+Enter, then waits for the window to have size $1. A press sent while
# the last switch is still settling (the X server has resized the window
# but SDL is still setting up the new screen) can be lost on a busy machine,
# so one more press is allowed, said on stderr.
toggle_to() {
  xdotool key --window "$WINDOW" alt+Return
  for _ in $(seq 40); do
    [ "$(window_size)" = "$1" ] && return 0
    sleep 0.25
  done
  echo "display: Alt+Enter pressed again for $1 (the window stayed $(window_size))" >&2
  xdotool key --window "$WINDOW" alt+Return
  wait_for_size "$1"
}

quit_game() {
  xdotool key --window "$WINDOW" alt+F4
  wait_for_exit 20
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4"
}

start_display 1920x1080x24

# The default: fullscreen at the desktop's size, the picture at 2x in the middle.
start_game
wait_for_window
wait_for_size 1920x1080
wait_for_picture 1313 1280x960+$LEFT+$TOP
screenshot display-fullscreen
for bar in 320x1080+0+0 320x1080+1600+0 1920x60+0+0 1920x60+0+1020; do
  lit=$(lit_pixels display-fullscreen "$bar")
  [ "$lit" -eq 0 ] || fail "the black bar $bar has $lit lit pixels"
done

# A click on the black bar beside the picture is ignored; one in the picture
# moves on to the next opening screen.
click_at 100 540
sleep 1.5
wait_for_picture 1313 1280x960+$LEFT+$TOP
for picture in 777 1980 19761980 1976 19762005; do
  click_at 960 540
  wait_for_picture "$picture" 1280x960+$LEFT+$TOP
done
click_at 960 540

# "1 Player vs. CPU" at its magnified place starts a game against the computer:
# the computer fills the left columns of its board, the keyboard's stay empty.
sleep 3
screenshot display-menu
xdotool mousemove "$(screen_x 315)" "$(screen_y 250)"
sleep 0.5
click_at "$(screen_x 315)" "$(screen_y 250)"
sleep 3
screenshot display-early
sleep 15
screenshot display-later
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during play"
idle=$(changed_pixels display-early display-later "96x576+$(screen_x 76)+$(screen_y 96)")
steered=$(changed_pixels display-early display-later "96x576+$(screen_x 416)+$(screen_y 96)")
[ "$idle" -eq 0 ] || fail "the idle keyboard board changed its left columns ($idle pixels)"
[ "$steered" -gt 2000 ] || fail "the computer placed nothing in its left columns ($steered pixels)"

# Alt+Enter: a 1280 x 960 window, then fullscreen again, then a window to remember.
toggle_to 1280x960
screenshot display-window
toggle_to 1920x1080
toggle_to 1280x960
quit_game
grep -q "^scrn: 0100$" "$GAME_DIR/Configuration/Preferences.ini" ||
  fail "the window was not remembered: $(grep -a scrn "$GAME_DIR/Configuration/Preferences.ini")"

# The next start opens the remembered window.
start_game
wait_for_window
wait_for_size 1280x960
quit_game

# --window --scale 1: today's 640 x 480, and the choice is kept.
start_game --window --scale 1
wait_for_window
wait_for_size 640x480
geometry=$(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1x\2/p')
# The opening pages were seen on the first start: the menu follows the
# title, its logo at its place in the window.
for _ in $(seq 120); do
  xwd -root -silent | convert xwd:- -crop "280x140+$(( ${geometry%x*} + 185 ))+${geometry#*x}" +repage \
    "$SHOTS/display-now.png" || fail "screenshot"
  convert "$DATA/PICT_302.png" -crop 280x140+185+0 +repage "$SHOTS/display-expected.png"
  d=$(compare -metric RMSE "$SHOTS/display-now.png" "$SHOTS/display-expected.png" null: 2>&1 |
    sed -n 's/.*(\(.*\)).*/\1/p')
  below "$d" 0.05 && break
  sleep 0.25
done
below "$d" 0.05 || fail "the menu never showed in the 640 x 480 window (last distance ${d:-none})"
screenshot display-scale1
quit_game
grep -q "^scrn: 0101$" "$GAME_DIR/Configuration/Preferences.ini" || fail "--scale 1 was not remembered"
echo "PASS"
