#!/usr/bin/env bash
# The game in a window and the headless match runner play each other over
# the loopback network, each way round: the runner hosts a scripted match of
# two rounds and the game joins from the command line, then the game hosts
# and the runner joins the game's match, won by the first to win two
# rounds. Nobody touches the game's keys, so its board only falls; the
# runner's is scripted. Both sides compare the boards every second, so a
# match that reaches its end agreed tick by tick through every round; the
# runner's status and last line say it did. The match won, the game shows
# its results and that the runner went back to its menu, and Return there
# (on Menu, as Rematch is gone) takes the game to its own.
set -u
. "$(dirname "$0")/lib.bash"

MATCH="$BUILD_DIR/sugarquake-match"
[ -x "$MATCH" ] || fail "no sugarquake-match beside the game"

# Two rounds with the game's board left alone: under a minute each.
MATCH_SECONDS=240
RUNNER_PID=""
stop_runner() {
  [ -n "$RUNNER_PID" ] && kill "$RUNNER_PID" 2>/dev/null
  stop_all
}
trap stop_runner EXIT

# What both sides said, for a match that went wrong.
both_said() {
  echo "runner: $(tr '\n' ' ' <"$SCRATCH/$1.out") $(tr '\n' ' ' <"$SCRATCH/$1.err")"
  echo "game: $(tr '\n' ' ' <"$SCRATCH/$1-game.err")"
}

# The game's window, or what the game said instead; a busy machine may be
# slow to start it.
game_window() {
  WINDOW=$(timeout 90 xdotool search --sync --limit 1 --name "Tavik's Sugarquake!" 2>/dev/null | head -n 1)
  [ -n "$WINDOW" ] || fail "$1: the game window never appeared (the game has $(kill -0 "$GAME_PID" 2>/dev/null &&
    echo "not ended" || echo ended)); $(both_said "$1")"
}

# Waits for the runner to end, then holds its word against the game's.
runner_finished() {
  local name=$1 status deadline=$(( $(date +%s) + MATCH_SECONDS ))
  while kill -0 "$RUNNER_PID" 2>/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$name: the match did not end within $MATCH_SECONDS s; $(both_said "$name")"
    grep -qs "no longer agree" "$SCRATCH/$name-game.err" && fail "$name: the game found the boards differ; $(both_said "$name")"
    sleep 0.5
  done
  wait "$RUNNER_PID"
  status=$?
  RUNNER_PID=""
  [ "$status" -eq 0 ] || fail "$name: the runner ended with status $status; $(both_said "$name")"
  [ "$(grep -c '^round [12] ' "$SCRATCH/$name.out")" -eq 2 ] || fail "$name: not both rounds were played; $(both_said "$name")"
  [ "$(tail -n 1 "$SCRATCH/$name.out")" = "match over" ] || fail "$name: the runner did not end the match; $(both_said "$name")"
  ! grep -qs "no longer agree" "$SCRATCH/$name-game.err" || fail "$name: the game found the boards differ; $(both_said "$name")"
}

start_display
# The game asks no router to forward its port: this test talks over loopback only.
with_preferences "pmap: 00"

# The runner hosts; the game joins.
PORT=$(free_port)
"$MATCH" --script 11 --rounds 2 --host "$PORT" >"$SCRATCH/runner-hosts.out" 2>"$SCRATCH/runner-hosts.err" &
RUNNER_PID=$!
wait_until 10 grep -qs "hosting on port" "$SCRATCH/runner-hosts.err" || fail "the runner never hosted"
start_game --window --join "127.0.0.1:$PORT" 2>"$SCRATCH/runner-hosts-game.err"
game_window runner-hosts
runner_finished runner-hosts
# The runner left once its match was over, and the game said so.
wait_until 20 grep -qs "Sugarquake: " "$SCRATCH/runner-hosts-game.err" || fail "the game never said the match ended"
screenshot netrunner-joined
wait_for_menu 30
kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null

# The game hosts; the runner joins.
PORT=$(free_port)
start_game --window --host "$PORT" 2>"$SCRATCH/game-hosts-game.err"
touch "$SCRATCH/game-hosts.out" "$SCRATCH/game-hosts.err"
game_window game-hosts
"$MATCH" --script 23 --rounds 2 --join "127.0.0.1:$PORT" >"$SCRATCH/game-hosts.out" 2>"$SCRATCH/game-hosts.err" &
RUNNER_PID=$!
runner_finished game-hosts
grep -Eqx "match won (2-[01]|[01]-2)" "$SCRATCH/game-hosts.out" || fail "the runner did not play the game's first to two; $(both_said game-hosts)"
wait_for_results 30 "in the game after the match was won"
wait_until 20 grep -qs "Sugarquake: The other player went back to the menu." "$SCRATCH/game-hosts-game.err" ||
  fail "the game never said the runner went back to the menu; $(both_said game-hosts)"
sleep 1
screenshot netrunner-hosted
key Return
wait_for_menu 30

# Both matches are kept by the game as replays that verify.
for replay in "$GAME_DIR"/Configuration/Replays/*_network.sqreplay; do
  [ -f "$replay" ] || fail "the game kept no network replay"
  "$MATCH" --replay "$replay" --verify >"$SCRATCH/verify.txt" 2>&1 ||
    fail "a network replay does not verify: $(cat "$SCRATCH/verify.txt")"
done
[ "$(ls "$GAME_DIR"/Configuration/Replays/*_network.sqreplay | wc -l)" -eq 2 ] || fail "the game did not keep both matches"
echo "PASS"
