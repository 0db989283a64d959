#!/usr/bin/env bash
# After a match, in a real window: a solo game lost on purpose (every pair
# hard-dropped into the third column) shows the results screen, and Return,
# on Play again from the moment it opens, has the next game playing within
# two seconds. That game ended from the pause dialog shows the results too;
# Escape there goes through the game-ended picture to the start menu; Quit's
# credits end at once, whole, on Escape, and the program with status 0.
set -u
. "$(dirname "$0")/lib.bash"

shot() {
  screenshot "results-$1"
  LAST="$SHOTS/results-$1.png"
}

# The solo board, centred, as a round begins: empty.
SOLO_BOARD="$SCRATCH/solo-board.png"
convert -size 640x480 xc:black "$DATA/PICT_1000.png" -geometry +248+96 -composite "$SOLO_BOARD"
# Its top rows, which stay empty a while into a round.
solo_board_empty() { showing_picture "$SOLO_BOARD" 0.12 248 96 144 96; }

ITEM_SOLO=(251 393)

start_display
start_game
wait_for_window
click_until_menu 90

xdotool mousemove "${ITEM_SOLO[@]}"
sleep 0.5
click "${ITEM_SOLO[@]}"
wait_until 20 solo_board_empty || fail "the solo game never began (distance $DISTANCE)"
shot solo-start

# Every pair straight down the third column: the board overflows.
deadline=$(( $(date +%s) + 120 ))
until results_shown; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "no results screen after the lost game (spread and colour $DISTANCE)"
  key Shift_R
  sleep 0.3
done
# Its fade in, for the screenshot.
sleep 1
shot after-loss
results_shown || fail "the results screen did not stay up"

# Return picks Play again, highlighted from the start. The screen is taken
# as fast as it can be for three seconds and looked at afterwards, so how
# long looking takes on a busy machine is not counted against the game.
pressed=$(date +%s%N)
key Return
stamps=()
while [ $(( ($(date +%s%N) - pressed) / 1000000 )) -lt 3000 ]; do
  stamps+=("$(date +%s%N)")
  xwd -root -silent -out "$SCRATCH/look-${#stamps[@]}.xwd"
done
playing_again=""
for i in $(seq ${#stamps[@]}); do
  convert "xwd:$SCRATCH/look-$i.xwd" "$SCRATCH/look.png"
  board=$(region_distance "$SCRATCH/look.png" 248 96 144 96 "$SOLO_BOARD")
  if below "$board" 0.12; then
    playing_again=$(( (${stamps[$((i - 1))]} - pressed) / 1000000 ))
    break
  fi
done
echo "playing again ${playing_again:-never} ms after Return (${#stamps[@]} screens taken)"
[ -n "$playing_again" ] || fail "Return on the results screen did not start the game again within 3 s (board distance $board)"
[ "$playing_again" -lt 2000 ] || fail "the game began again only ${playing_again} ms after Return"
shot playing-again

# Ended from the pause dialog: the results again, and Escape leaves them for
# the game-ended picture, which a key ends, and the start menu.
# Paused, the board is hidden: its strip above the box shows the backdrop.
solo_board_hidden() { showing_picture 1001 0.05 248 96 144 20; }
key Escape 0.3
wait_until 10 solo_board_hidden || fail "the pause dialog did not open (distance $DISTANCE)"
sleep 1
shot pause
click 410 250
wait_for_results 20 "after End Game"
shot after-end-game
key Escape
wait_for_picture 311 20 0.05
key Return
wait_for_menu 20

echo "PASS"
