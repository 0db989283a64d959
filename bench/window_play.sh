#!/usr/bin/env bash
# Measured run of the real game under Xvfb: over a minute, the processor
# share of the game process, its wake-ups, its peak memory and the time
# between the frames it presented.
# $1: the game's executable; $2: the scale, 1 (the default: fullscreen on a
# 640 x 480 x 16 screen) or more (a window of that scale on a 1920 x 1080 x 24
# desktop); $3: what is measured, "play" (the default: one player against the
# computer, a key pressed every fraction of a second) or "menu" (the start
# menu left alone, its demo held off). Run from anywhere. With
# WINDOW_PLAY_PERF=FILE set, perf samples the game's call stacks into FILE
# over the same minute (read with perf report -i FILE).
# Prints the figures for a reader, then one line for scripts/bench.sh:
#   figures WHAT SCALE CPU% PEAK-KB WAKEUPS/S FRAME-MEDIAN-MS FRAME-P99-MS LOAD
# separated by tabs ("-" where the game kept no frame times).
set -u
. "$(dirname "$0")/../tests/window/lib.bash"
SCALE="${2:-1}"
WHAT="${3:-play}"
case "$WHAT" in play|menu) ;; *) fail "what is measured: play or menu, not $WHAT" ;; esac

# The game writes the time of every frame it presents here.
FRAMES="$SCRATCH/frames.txt"
export SUGARQUAKE_FRAME_LOG="$FRAMES"
# An idle start menu is measured, not the demo it would turn into.
export SUGARQUAKE_DEMO_IDLE=3600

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

# Every thread's processor time and voluntary context switches (its sleeps
# that ended in a wake-up: the main loop's and the sound thread's), so far.
cpu_ticks() { cat /proc/"$GAME_PID"/task/*/stat | awk '{ sum += $14 + $15 } END { print sum }'; }
wakeups() { cat /proc/"$GAME_PID"/task/*/status | awk '/^voluntary_ctxt_switches/ { sum += $2 } END { print sum }'; }
frames_so_far() { if [ -f "$FRAMES" ]; then wc -l < "$FRAMES"; else echo 0; fi; }
load_average() { cut -d' ' -f1 /proc/loadavg; }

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
awk -v d="$(logo_distance)" 'BEGIN { exit !(d != "" && d < 0.05) }' || fail "the start menu never showed"

if [ "$WHAT" = play ]; then
  xdotool mousemove "$(at_x 315)" "$(at_y 253)"
  sleep 1
  click 315 253
  # The backdrop beside the boards shows once the round is set up (checked
  # at the picture's own size only).
  if [ "$SCALE" -eq 1 ]; then wait_for_picture 1001 20 0.05 0 0 76 300; else sleep 4; fi
else
  # Away from every item, where the pointer rests while nobody plays.
  xdotool mousemove "$(at_x 600)" "$(at_y 20)"
  sleep 2
fi

hz=$(getconf CLK_TCK)
load_before=$(load_average)
frames_before=$(frames_so_far)
wakeups_before=$(wakeups)
before=$(cpu_ticks)
started=$(date +%s.%N)
if [ -n "${WINDOW_PLAY_PERF:-}" ]; then
  perf record -F 997 -g -p "$GAME_PID" -o "$WINDOW_PLAY_PERF" >/dev/null 2>&1 &
  PERF_PID=$!
fi
if [ "$WHAT" = play ]; then
  # A minute of play: each pair steered to the next column in turn, so that
  # the board fills evenly and the round lasts the minute.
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
fi
while awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN { exit !(n - s < 60) }'; do sleep 0.2; done
after=$(cpu_ticks)
wakeups_after=$(wakeups)
frames_after=$(frames_so_far)
ended=$(date +%s.%N)
load_after=$(load_average)
if [ -n "${PERF_PID:-}" ]; then
  kill -INT "$PERF_PID"
  wait "$PERF_PID"
fi
screenshot "bench-$WHAT"
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$GAME_PID/status")

share=$(awk -v a="$before" -v b="$after" -v hz="$hz" -v s="$started" -v e="$ended" \
  'BEGIN { printf "%.2f", 100 * (b - a) / hz / (e - s) }')
per_second=$(awk -v a="$wakeups_before" -v b="$wakeups_after" -v s="$started" -v e="$ended" \
  'BEGIN { printf "%.0f", (b - a) / (e - s) }')
load=$(awk -v a="$load_before" -v b="$load_after" 'BEGIN { printf "%.1f", (a + b) / 2 }')
# The frames presented inside the minute: the time from each to the next.
spread=$(sed -n "$(( frames_before + 1 )),${frames_after}p" "$FRAMES" 2>/dev/null |
  awk 'NR > 1 { print ($1 - last) / 1000 } { last = $1 }' | sort -g |
  awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "-\t-"; exit }
    printf "%.1f\t%.1f\n", v[int((NR + 1) / 2)], v[int(NR * 0.99 + 0.999)] }')
read -r median p99 <<<"$spread"
seconds=$(awk -v s="$started" -v e="$ended" 'BEGIN { printf "%.1f", e - s }')
echo "$WHAT at ${SCALE}x over $seconds s: $share% of one core, $per_second wake-ups a second," \
  "peak memory (VmHWM) $(( peak / 1024 )) MB; between frames: median $median ms, 99th percentile $p99 ms;" \
  "load average $load"
printf 'figures\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$WHAT" "$SCALE" "$share" "$peak" "$per_second" "$median" "$p99" "$load"
# A game that was lost would be in its closing credits, which a quit request
# does not end; the figures are taken, so the game is simply stopped.
kill "$GAME_PID"
sleep 1
kill -9 "$GAME_PID" 2>/dev/null
true
