#!/usr/bin/env bash
# The waits of a network game that the player sees, each left by Escape or
# ended with a word. A joiner whose name server never answers shows its
# waiting screen at once, leaves it on Escape, and says the lookup timed
# out (the game runs in a private network of its own, whose only name
# server is a relay to a port where nothing listens). A joiner waiting for
# its host's first round leaves on Escape, and the host hears it go (a
# relay slows the network enough to see that wait), and keeps no replay of
# a match that never began.
set -u
. "$(dirname "$0")/lib.bash"
. "$(dirname "$0")/network.bash"

MATCH="$BUILD_DIR/sugarquake-match"
IMPAIR="$BUILD_DIR/sugarquake-netimpair"
[ -x "$MATCH" ] && [ -x "$IMPAIR" ] || fail "no sugarquake-match and sugarquake-netimpair beside the game"
unshare --net --mount true 2>/dev/null || { echo "SKIP: no private network namespace here"; exit 77; }

HELPERS=()
stop_helpers() {
  local pid
  for pid in "${HELPERS[@]}"; do
    kill "$pid" 2>/dev/null
  done
  stop_all
}
trap stop_helpers EXIT

start_display

# The game in a network of its own: the loopback address only, and a name
# server there that never answers. The relay ends by itself in two minutes.
cat >"$SCRATCH/resolv.conf" <<'EOF'
nameserver 127.0.0.1
options timeout:30 attempts:1
EOF
cat >"$SCRATCH/silent-names.sh" <<EOF
ip link set lo up || exit 1
mount --bind "$SCRATCH/resolv.conf" /etc/resolv.conf || exit 1
"$IMPAIR" --listen 53 --to 9 --for 120 >/dev/null 2>&1 &
exec "\$@"
EOF
start_unnamed_game() {
  (cd "$GAME_DIR" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    exec unshare --net --mount bash "$SCRATCH/silent-names.sh" "$GAME" "$@") &
  GAME_PID=$!
}

start_unnamed_game --window --join silent.example:7777 2>"$SCRATCH/lookup.err"
wait_for_window
wait_until 6 waiting_screen || fail "no waiting screen while the name was looked up"
screenshot network-lookup-waiting
key Escape
wait_for_menu 10
kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null

start_unnamed_game --window --join silent.example:7777 2>"$SCRATCH/lookup.err"
said="looking up 'silent.example' timed out after 8 seconds"
wait_until 20 grep -qF "$said" "$SCRATCH/lookup.err" ||
  fail "the lookup never said it timed out: $(cat "$SCRATCH/lookup.err")"
message_shown() {
  screenshot network-lookup-timed-out &&
    below 0.005 "$(region_share "$SHOTS/network-lookup-timed-out.png" 560x128+40+176 "r+g+b>1.5")"
}
wait_until 5 message_shown || fail "the lookup's end was not shown"
# A message that long is wrapped inside its box, whose sides stay black.
for side in 52x128+0+176 52x128+588+176; do
  ink=$(region_share "$SHOTS/network-lookup-timed-out.png" "$side" "r+g+b>0.3")
  [ "$ink" = 0 ] || fail "the message ran past its box ($ink of $side lit)"
done
wait_for_menu 20
kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null

# A host a second away each way: the joiner has its match's settings a
# moment before the host begins the first round, and waits a second more
# for word of it. The host says when it begins; Escape then leaves.
PORT=$(( 20000 + $$ % 20000 ))
RELAY=$(( PORT + 1 ))
"$MATCH" --script 3 --rounds 1 --host "$PORT" >"$SCRATCH/host.out" 2>"$SCRATCH/host.err" &
HELPERS+=("$!")
"$IMPAIR" --listen "$RELAY" --to "$PORT" --delay 1000 --for 120 >/dev/null 2>&1 &
HELPERS+=("$!")
wait_until 10 grep -q "hosting on port" "$SCRATCH/host.err" || fail "the host never began: $(cat "$SCRATCH/host.err")"
start_game --window --join "127.0.0.1:$RELAY" 2>"$SCRATCH/join.err"
wait_for_window
wait_until 30 grep -q "round 1 input delay" "$SCRATCH/host.err" ||
  fail "the host never began the first round: $(cat "$SCRATCH/host.err") / $(cat "$SCRATCH/join.err")"
key Escape
wait_until 10 grep -q "ended: The other player left the match." "$SCRATCH/host.out" ||
  fail "the host never heard the joiner leave: $(cat "$SCRATCH/host.out") / $(cat "$SCRATCH/join.err")"
wait_for_menu 20
screenshot network-left-before-round
# Nothing was played, so nothing was recorded.
replays=("$GAME_DIR"/Configuration/Replays/*)
[ ! -e "${replays[0]}" ] || fail "a match left before its first round was recorded: ${replays[*]}"
echo "PASS"
