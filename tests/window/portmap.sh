#!/usr/bin/env bash
# The game hosts behind a home router (the namespaces and miniupnpd of
# tests/nat/router.bash): its waiting screen goes on showing while it asks,
# it tells the public address to read out, the router forwards the port, and
# Escape leaves for the start menu and takes the mapping away; hosting again,
# the game told to quit takes it away as it goes. Skipped,
# saying why, where the machine allows no network namespaces.
set -u
. "$(dirname "$0")/lib.bash"
. "$(dirname "$0")/network.bash"
WORK="$SCRATCH"
. "$(dirname "$0")/../nat/router.bash"
trap 'remove_network; stop_all' EXIT
skip_without_namespaces

build_network
start_router_service yes
start_display

# The game hosting in the host's namespace, on the display outside it
# (through the display's socket file, which every namespace sees), until the
# router has forwarded the port it tells.
host_behind_router() {
  (cd "$GAME_DIR" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    exec ip netns exec "$ID-host" "$GAME" --window --host 7777 2>"$SCRATCH/host.err") &
  GAME_PID=$!
  wait_for_window
  wait_until 60 waiting_screen || fail "the host never showed that it waits for the other player"
  wait_until 30 grep -q "^Sugarquake: Tell your friend: $NET_ROUTER:7777$" "$SCRATCH/host.err" ||
    fail "the game never told its public address: $(cat "$SCRATCH/host.err")"
  forwarded 7777 || fail "the router forwards nothing: $(cat "$WORK/router.err")"
  waiting_screen || fail "the waiting screen was gone once the router answered"
}

host_behind_router
screenshot portmap-waiting
key Escape
wait_for_menu 30
forwarded 7777 && fail "the mapping outlived the hosting"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended instead of going back to its menu"
kill "$GAME_PID"
wait_for_exit 30
echo "the game told $NET_ROUTER:7777, the router forwarded it, and Escape took it away"

host_behind_router
kill "$GAME_PID"
wait_for_exit 30
forwarded 7777 && fail "the mapping outlived the game"
echo "a game told to quit while hosting took its mapping away"
