# Two players, each behind a home router of the symmetric kind, where no
# punch gets through: the coordinator hands both credentials for the relay
# (coturn, on the internet), and a whole scripted match goes through it with
# the very rounds and hashes it has on one machine. The relay's log shows
# both allocations and their channels; the coordinator saw the pair and
# their relayed addresses, and nothing of the match.
source "$(dirname "$0")/lib.bash"
ROUNDS=2
nat_world
nat_home 1 symmetric
nat_home 2 symmetric
start_relay
SUGARQUAKE_RELAY_SECRET="$(cat "$WORK/relay.secret")" start_coordinator --relay "$RELAY_IP:$RELAY_PORT"

expected="$("$MATCH" --script 11 --rounds $ROUNDS)"
[ -n "$expected" ] || fail "the reference match printed nothing"

host_and_join $ROUNDS
wait_until 30 grep -qs "round 1 input delay" "$WORK/join.err" || fail "the match did not begin"

kill -USR1 "$coordinator_PID"
wait_until 5 grep -qs "open codes" "$WORK/coordinator.err" || fail "the coordinator gave no counts"
grep -q "given 1, paired 1, .* malformed 0, relay credentials [2-9][0-9]*, relayed addresses [2-9]" \
  "$WORK/coordinator.err" || fail "the coordinator's counts: $(tail -n 1 "$WORK/coordinator.err")"

played_alike "$expected" "relayed"
echo "both sides played the match as on one machine, through the relay"

# Each side took an allocation and bound a channel to the other's.
[ "$(grep -c "ALLOCATE processed, success" "$WORK/relay.log")" -ge 2 ] ||
  fail "the relay's log shows no two allocations"
[ "$(grep -c "CHANNEL_BIND processed, success" "$WORK/relay.log")" -ge 2 ] ||
  fail "the relay's log shows no two channels bound"
grep -h "ALLOCATE processed, success\|CHANNEL_BIND processed, success" "$WORK/relay.log" | sort -u | head -n 4
# The routers sent only to the relay, the coordinator, and (the punches
# that never got through) the other router.
for n in 1 2; do
  mappings $n | sed "s/^/router $n: inside, outside, to: /"
  mappings $n | awk -v relay="$RELAY_IP:$RELAY_PORT" -v coord="$COORD_IP:$COORD_PORT" -v other="10.77.$((3 - n)).2" \
    '$3 != relay && $3 != coord && index($3, other ":") != 1 { exit 1 }' || fail "router $n sent elsewhere"
done

tick_ms=$(sed -n 's/^first tick \([0-9]*\) ms.*/\1/p' "$WORK/join.err")
echo "join to first tick on the relayed path: $tick_ms ms"
grep -h "input delay\|stalls" "$WORK/host.err" "$WORK/join.err"
