#!/usr/bin/env bash
# Measured run of the real game under Xvfb: the CPU share of the game process
# over a minute of one-player play against the computer, and its peak memory.
# $1: the game's executable; $2: the scale, 1 (the default: fullscreen on a
# 640 x 480 x 16 screen) or more (a window of that scale on a 1920 x 1080 x 24
# desktop). Run from anywhere; prints the two figures.
set -u
. "$(dirname "$0")/../tests/window/lib.bash"
SCALE="${2:-1}"

# The picture's top left corner on the screen, known once the window is up.
LEFT=0
TOP=0
at_x() { echo $(( LEFT + SCALE * $1 )); }
at_y() { echo $(( TOP + SCALE * $1 )); }

logo_distance() {
  screenshot bench-now
  convert "$SHOTS/bench-now.png" -crop "$(( 280 * SCALE ))x$(( 140 * SCALE ))+$(at_x 185)+$(at_y 0)" +repage \
    "$SHOTS/bench-a.png"
  convert "$DATA/PICT_302.png" -crop 280x140+185+0 +repage -sample "$(( 100 * SCALE ))%" "$SHOTS/bench-b.png"
  compare -metric RMSE "$SHOTS/bench-a.png" "$SHOTS/bench-b.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

# A click at a position of the 640 x 480 picture.
click() {
  xdotool mousemove "$(at_x "$1")" "$(at_y "$2")" mousedown 1
  sleep 0.2
  xdotool mouseup 1
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }

if [ "$SCALE" -eq 1 ]; then
  start_display
  start_game
else
  start_display 1920x1080x24
  start_game --window --scale "$SCALE"
fi
wait_for_window
if [ "$SCALE" -ne 1 ]; then
  position=$(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  read -r LEFT TOP <<<"$position"
fi
for _ in $(seq 40); do
  awk -v d="$(logo_distance)" 'BEGIN { exit !(d != "" && d < 0.05) }' && break
  click 600 20
  sleep 1
done
xdotool mousemove "$(at_x 315)" "$(at_y 253)"
sleep 1
click 315 253
# The backdrop beside the boards shows once the round is set up (checked
# at the picture's own size only).
if [ "$SCALE" -eq 1 ]; then wait_for_picture 1001 20 0.05 0 0 76 300; else sleep 4; fi

# A minute of play: each pair steered to the next column in turn, so that
# the board fills evenly and the round lasts the minute.
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
started=$(date +%s.%N)
steps=(-2 -1 0 1 2 3)
for pair in $(seq 12); do
  shift_by=${steps[$(( pair % 6 ))]}
  for _ in $(seq ${shift_by#-}); do
    if [ "$shift_by" -lt 0 ]; then key Left; else key Right; fi
    sleep 0.2
  done
  key Up
  sleep 4
  [ "$pair" -eq 4 ] && screenshot bench-early
  [ "$pair" -eq 9 ] && screenshot bench-middle
done
while awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN { exit !(n - s < 60) }'; do sleep 0.2; done
after=$(cpu_ticks)
ended=$(date +%s.%N)
screenshot bench-play
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$GAME_PID/status")
awk -v a="$before" -v b="$after" -v hz="$hz" -v s="$started" -v e="$ended" \
  'BEGIN { printf "CPU share over %.1f s of play: %.1f%% of one core\n", e - s, 100 * (b - a) / hz / (e - s) }'
echo "peak memory (VmHWM) after a minute of play: $(( peak / 1024 )) MB"
# A game that was lost would be in its closing credits, which a quit request
# does not end; the figures are taken, so the game is simply stopped.
kill "$GAME_PID"
sleep 1
kill -9 "$GAME_PID" 2>/dev/null
