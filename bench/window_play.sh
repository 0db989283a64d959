#!/usr/bin/env bash
# Measured run of the real game under Xvfb: the CPU share of the game process
# over a minute of one-player play against the computer, and its peak memory.
# $1: the game's executable. Run from anywhere; prints the two figures.
set -u
. "$(dirname "$0")/../tests/window/lib.bash"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }

start_display
start_game
wait_for_window
click_until_menu 90
click 315 253
wait_for_picture 1001 20 0.05 0 0 76 300

# A minute of play: each pair steered to the next column in turn, so that
# the board fills evenly and the round lasts the minute.
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
started=$(date +%s.%N)
steps=(-2 -1 0 1 2 3)
for pair in $(seq 12); do
  shift_by=${steps[$(( pair % 6 ))]}
  for _ in $(seq ${shift_by#-}); do
    if [ "$shift_by" -lt 0 ]; then xdotool key Left; else xdotool key Right; fi
    sleep 0.2
  done
  xdotool key Up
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
