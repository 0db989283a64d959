#!/usr/bin/env bash
# A hang-up (the terminal the game was started from closed) in the middle of
# a match against the computer: the game quits in order, as on SIGTERM, with
# status 0 and the match's replay closed with its trailer.
set -u
. "$(dirname "$0")/lib.bash"

start_display
(cd "$GAME_DIR" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$GAME" 2>"$SCRATCH/stderr") &
GAME_PID=$!
wait_for_window
click_until_menu 90
click 315 250
wait_for_picture 1001 15 0.05 0 0 76 300
wait_until 15 boards_shown || fail "the boards never showed (distance $DISTANCE)"
sleep 1

kill -HUP "$GAME_PID"
wait_for_exit 15
[ "$EXIT_STATUS" -eq 0 ] || fail "a hang-up ended the game with status $EXIT_STATUS: $(tail -n 3 "$SCRATCH/stderr")"
replays=("$GAME_DIR"/home/.config/sugarquake/Replays/*.sqreplay "$GAME_DIR"/Configuration/Replays/*.sqreplay)
replay=""
for file in "${replays[@]}"; do [ -f "$file" ] && replay="$file"; done
[ -n "$replay" ] || fail "the match was not recorded"
# The trailer is a chunk of its own, last: a 33-byte payload (21 00, and its
# complement de ff) of type Z.
[ "$(tail -c 41 "$replay" | head -c 5 | od -An -tx1 | tr -d ' \n')" = "2100deff5a" ] \
  || fail "the replay was left without its trailer"
echo "PASS"
