#!/usr/bin/env bash
# Invite codes in the game's window, over the loopback network: the game
# hosts with a coordinator and its waiting screen gives the code, which the
# headless match runner joins by; the game says how the match is connected
# and its round trip. A game told to join by code while the coordinator is
# down says so and returns to its menu. (Through real home routers: tests/nat.)
set -u
. "$(dirname "$0")/lib.bash"

MATCH="$BUILD_DIR/sugarquake-match"
COORDINATOR="$BUILD_DIR/sugarquake-coordinator"
[ -x "$MATCH" ] && [ -x "$COORDINATOR" ] || fail "no sugarquake-match or sugarquake-coordinator beside the game"
OTHERS=()
stop_others() {
  local pid
  for pid in "${OTHERS[@]}"; do
    kill "$pid" 2>/dev/null
  done
  stop_all
}
trap stop_others EXIT

start_display

COORD_PORT=$(free_port)
"$COORDINATOR" --address 127.0.0.1 --port "$COORD_PORT" 2>"$SCRATCH/coordinator.err" &
OTHERS+=("$!")
wait_until 10 grep -qs "listening" "$SCRATCH/coordinator.err" || fail "the coordinator did not start"

PORT=$(free_port)
start_game --window --host "$PORT" --coordinator "127.0.0.1:$COORD_PORT" 2>"$SCRATCH/host.err"
wait_until 90 grep -qs "^Sugarquake: Your invite code: " "$SCRATCH/host.err" ||
  fail "the waiting screen gave no invite code: $(tr '\n' ' ' <"$SCRATCH/host.err")"
screenshot invite-code
code=$(sed -n 's/^Sugarquake: Your invite code: \([A-Z2-9]\{6\}\)$/\1/p' "$SCRATCH/host.err")
[ -n "$code" ] || fail "no code of six characters: $(grep "invite code" "$SCRATCH/host.err")"

"$MATCH" --script 1 --rounds 1 --join "$code" --coordinator "127.0.0.1:$COORD_PORT" \
  >"$SCRATCH/runner.out" 2>"$SCRATCH/runner.err" &
OTHERS+=("$!")
wait_until 60 grep -qs "^Sugarquake: Connected directly, round trip [0-9]* ms$" "$SCRATCH/host.err" ||
  fail "the game did not say how it is connected: $(tr '\n' ' ' <"$SCRATCH/host.err") runner: $(tr '\n' ' ' <"$SCRATCH/runner.err")"
# The line is said as the first round begins, the boards fading in with it.
screenshot invite-connecting
wait_for_change invite-connecting 360x32+140+440 20
sleep 1
screenshot invite-connected
grep -q "^connected: direct" "$SCRATCH/runner.err" || fail "the runner did not connect directly: $(tr '\n' ' ' <"$SCRATCH/runner.err")"
kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null

# Nothing listens on this port: the joining game says so and goes to its menu.
DOWN=$(free_port)
start_game --window --join ABCDEF --coordinator "127.0.0.1:$DOWN" 2>"$SCRATCH/join.err"
wait_until 90 grep -qs "^Sugarquake: This game cannot join: the coordinator at 127.0.0.1:$DOWN did not answer within 4 seconds.$" \
  "$SCRATCH/join.err" || fail "the joiner did not say the coordinator is down: $(tr '\n' ' ' <"$SCRATCH/join.err")"
screenshot invite-coordinator-down
wait_for_menu 30
