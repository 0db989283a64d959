# The game's TURN client against coturn, from behind a router of the
# symmetric kind (where punching cannot work): two clients on two sockets
# of the machine take allocations with credentials made from the relay's
# shared secret, bind a channel to each other's relayed address, and a line
# goes through the relay each way. A wrong secret is refused within the
# client's own deadline, and the relay's log shows the allocations.
source "$(dirname "$0")/lib.bash"
[ -x "$PROBE" ] || fail "no sugarquake-turnprobe given"
nat_world
nat_home 1 symmetric
start_relay

on home1 "$PROBE" "$RELAY_IP:$RELAY_PORT" "$WORK/relay.secret" >"$WORK/probe.out" 2>&1 ||
  fail "no line went through the relay: $(cat "$WORK/probe.out")"
cat "$WORK/probe.out"
grep -q "allocated $RELAY_IP:400[0-9][0-9] and $RELAY_IP:400[0-9][0-9]" "$WORK/probe.out" ||
  fail "the relayed addresses are not the relay's"
[ "$(grep -c "ALLOCATE processed, success" "$WORK/relay.log")" -ge 2 ] ||
  fail "the relay's log shows no two allocations: $(grep -i alloc "$WORK/relay.log" | tail -n 4)"
grep -q "CHANNEL_BIND processed, success" "$WORK/relay.log" || fail "the relay's log shows no channel bound"
# Both clients went out through the symmetric router, to the relay only.
mappings 1 | sed "s/^/router 1: inside, outside, to: /"
mappings 1 | awk -v relay="$RELAY_IP:$RELAY_PORT" '$3 != relay { exit 1 }' ||
  fail "something went elsewhere than the relay"

echo "a stranger's secret" >"$WORK/wrong.secret"
on home1 "$PROBE" "$RELAY_IP:$RELAY_PORT" "$WORK/wrong.secret" >"$WORK/wrong.out" 2>&1 &&
  fail "the relay let in credentials of another secret"
cat "$WORK/wrong.out"
grep -q "refused: 401" "$WORK/wrong.out" || fail "a wrong secret was not told as refused"
echo "the relay carried a line both ways from behind a symmetric router"
