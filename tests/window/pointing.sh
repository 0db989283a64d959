#!/usr/bin/env bash
# The mouse on the start menu from a first start with a fresh home folder, in
# every way the picture can be shown on a 1920 x 1080 desktop without a
# window manager: the game's arrow stands where the pointer is from the first
# frame (not at a corner of the picture, waiting for a move), an item lights
# under the pointer, and a click on Replays opens the list.
set -u
. "$(dirname "$0")/lib.bash"

start_display 1920x1080x24

# name | magnification | Alt+Enter presses once the window is up | options
CASES=(
  "fullscreen at 2x|2|0|--fullscreen"
  "fullscreen after Alt+Enter twice|2|2|--fullscreen"
  "a 1x window|1|0|--window --scale 1"
  "a 2x window|2|0|--window --scale 2"
)

# Picture coordinates, and the items' middles in them.
REPLAYS_AT=(399 454)
HALL_AT=(312 453)
HALL_AREA=(261 429 102 49)

# The picture is centred on the desktop, magnified SCALE times.
to_screen_x() { echo $(( (1920 - 640 * SCALE) / 2 + SCALE * $1 )); }
to_screen_y() { echo $(( (1080 - 480 * SCALE) / 2 + SCALE * $1 )); }

# The screen's picture, brought back to 640 x 480, as $SCRATCH/$1.png.
picture_shot() {
  xwd -root -silent | convert xwd:- -crop "$((640 * SCALE))x$((480 * SCALE))+$(to_screen_x 0)+$(to_screen_y 0)" \
    +repage -sample 640x480! "$SCRATCH/$1.png"
}

menu_up() {
  picture_shot menu-wait &&
    below "$(region_distance "$SCRATCH/menu-wait.png" 185 0 280 140 "$DATA/PICT_302.png")" 0.05
}

# The list's sky, left of its darkened panel.
replays_up() {
  picture_shot replays-wait &&
    below "$(region_distance "$SCRATCH/replays-wait.png" 0 0 24 480 "$DATA/PICT_1001.png")" 0.05
}

# Pixels of pure white in W x H + X + Y of picture shot $1: the game's arrow is
# filled with it, and the dimmed menu has none.
white_pixels() {
  convert "$SCRATCH/$1.png" -crop "$4x$5+$2+$3" +repage -fill black +opaque white -fill white -opaque white \
    -format "%[fx:round(mean*w*h)]" info:
}

mean_brightness() {
  convert "$SCRATCH/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format "%[fx:mean]" info:
}

hall_brighter_than() {
  picture_shot hall-lit &&
    awk -v dim="$1" -v lit="$(mean_brightness hall-lit "${HALL_AREA[@]}")" 'BEGIN { exit !(lit > dim + 0.1) }'
}

window_size() {
  xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: //p'
}

size_is_not() { [ "$(window_size)" != "$1" ]; }

for case in "${CASES[@]}"; do
  IFS='|' read -r name SCALE toggles options <<<"$case"
  echo "case: $name"
  # A first start each time: the private copy's own folders (lib.bash made
  # GAME_DIR a temporary folder and HOME lies inside it) start empty.
  rm -rf "$GAME_DIR/Configuration" "$HOME/.config"
  # The pointer rests on Replays before the game starts.
  xdotool mousemove "$(to_screen_x "${REPLAYS_AT[0]}")" "$(to_screen_y "${REPLAYS_AT[1]}")"
  # shellcheck disable=SC2086
  start_game $options
  wait_for_window
  for ((toggle = 0; toggle < toggles; toggle++)); do
    size=$(window_size)
    xdotool key --window "$WINDOW" alt+Return
    wait_until 20 size_is_not "$size" || fail "$name: Alt+Enter left the window at $size"
  done

  # A key skips each opening page, and does nothing on the menu.
  deadline=$(( $(date +%s) + 120 ))
  until menu_up; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$name: the start menu never showed"
    key x
    sleep 0.5
  done

  # The arrow is under the resting pointer (where it rested, or where a
  # fullscreen start moved it), not in the picture's top left corner (a candy
  # may pass there, so a few shots are taken).
  sleep 0.5
  eval "$(xdotool getmouselocation --shell)"
  pointer_h=$(( (X - $(to_screen_x 0)) / SCALE ))
  pointer_v=$(( (Y - $(to_screen_y 0)) / SCALE ))
  at_pointer=0
  in_corner=1
  for shot in 1 2 3; do
    picture_shot "arrow-$shot"
    lit=$(white_pixels "arrow-$shot" "$pointer_h" "$pointer_v" 16 16)
    [ "$lit" -gt 0 ] && at_pointer=1
    [ "$(white_pixels "arrow-$shot" 0 0 24 24)" -eq 0 ] && in_corner=0
    sleep 0.3
  done
  cp "$SCRATCH/arrow-1.png" "$SHOTS/pointing-arrow-${SCALE}x-$toggle.png"
  [ "$at_pointer" -eq 1 ] || fail "$name: the game's arrow is not where the pointer rests"
  [ "$in_corner" -eq 0 ] || fail "$name: the game's arrow sits in the picture's top left corner"

  # Hovering lights the Hall of Fame; a click on Replays opens the list.
  picture_shot hall-dim
  dim=$(mean_brightness hall-dim "${HALL_AREA[@]}")
  xdotool mousemove "$(to_screen_x "${HALL_AT[0]}")" "$(to_screen_y "${HALL_AT[1]}")"
  wait_until 5 hall_brighter_than "$dim" || fail "$name: the Hall of Fame did not light under the pointer"
  click "$(to_screen_x "${REPLAYS_AT[0]}")" "$(to_screen_y "${REPLAYS_AT[1]}")"
  wait_until 15 replays_up || fail "$name: a click on Replays did not open the list"

  kill "$GAME_PID"
  wait_for_exit 20
done
echo "PASS"
