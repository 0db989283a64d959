#!/usr/bin/env bash
# A match against the computer played by xdotool is recorded in the private
# copy's Replays folder as it is played; the headless runner plays it again
# to the same hashes, and the game shows it in its window. A damaged replay
# is named with its reason and ends the game with status 1. The start menu's
# Replays lists the match and watches it.
set -u
. "$(dirname "$0")/lib.bash"
MATCH="$BUILD_DIR/sugarquake-match"
[ -x "$MATCH" ] || fail "no match runner beside the game"

start_display
start_game
wait_for_window
click_until_menu 120
click 315 250
wait_for_picture 1001 15 0.05 0 0 76 300

# Pairs moved and turned, then hard-dropped onto the middle column until the
# keyboard board overflows, the round is decided and its columns fall out.
for _ in $(seq 6); do
  key Left 0.3
  key Up
  key Shift_R
done
deadline=$(( $(date +%s) + 120 ))
until showing_picture "$BOARDS" 0.05 76 96 144 288; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "the keyboard board never overflowed"
  key Shift_R
  sleep 0.2
done
screenshot replay-played
xdotool key --window "$WINDOW" alt+F4
wait_for_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4"

replays=("$GAME_DIR"/Configuration/Replays/*.sqreplay)
[ "${#replays[@]}" -eq 1 ] && [ -f "${replays[0]}" ] || fail "no single replay was written: ${replays[*]}"
REPLAY="${replays[0]}"
"$MATCH" --replay "$REPLAY" --verify > "$SCRATCH/verify" 2>&1 || fail "the replay did not verify: $(cat "$SCRATCH/verify")"
grep -q "^every stored hash agreed$" "$SCRATCH/verify" || fail "no verdict: $(cat "$SCRATCH/verify")"
grep -q "^round 1 ticks [0-9]* hash [0-9a-f]* agreed$" "$SCRATCH/verify" || fail "round 1 unchecked: $(cat "$SCRATCH/verify")"
cat "$SCRATCH/verify"

# Watched in the window: the match's stage shows, then Escape leaves.
cp "$REPLAY" "$SCRATCH/watched.sqreplay"
start_game --replay "$SCRATCH/watched.sqreplay"
wait_for_window
wait_for_picture 1001 60 0.05 0 0 76 300
screenshot replay-watched
key Escape 0.3
wait_for_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after watching"

# From the start menu: Replays lists the match; Return watches it, Escape
# leaves the match and then the list.
start_game
wait_for_window
click_until_menu 120
click 399 454
# The list stands on a darkened panel; the sky shows plain left of it.
wait_for_picture 1001 15 0.05 0 0 24 480
screenshot replay-list
key Return
wait_for_change replay-list 144x288+76+96 30
screenshot replay-from-list
key Escape 0.3
wait_for_picture "$SHOTS/replay-list.png" 30 0.02
key Escape 0.3
wait_for_menu 30
xdotool key --window "$WINDOW" alt+F4
wait_for_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after the Replays screen"
replays=("$GAME_DIR"/Configuration/Replays/*.sqreplay)
[ "${#replays[@]}" -eq 1 ] || fail "watching recorded another match: ${replays[*]}"

# A damaged replay: its name and the reason, then status 1 once the box is answered.
head -c 40 "$REPLAY" > "$SCRATCH/cut.sqreplay"
(cd "$GAME_DIR" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$GAME" --replay "$SCRATCH/cut.sqreplay") \
  2> "$SCRATCH/stderr" &
GAME_PID=$!
timeout 30 xdotool search --sync --limit 1 --name "Sugarquake" >/dev/null 2>&1 || fail "no message box"
sleep 0.5
xdotool key Return
wait_for_exit 30
[ "$EXIT_STATUS" -eq 1 ] || fail "exit status $EXIT_STATUS for a damaged replay"
grep -q "$SCRATCH/cut.sqreplay cannot be watched: " "$SCRATCH/stderr" || fail "stderr: $(cat "$SCRATCH/stderr")"
cat "$SCRATCH/stderr"
echo "PASS"
