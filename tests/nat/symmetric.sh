# The host behind a router of the symmetric kind, which gives the game's
# port another outside port for each destination: the joiner is told the
# port the host's router used toward the coordinator, which lets nothing in
# from the joiner, and the host's punches come from a port nobody named.
# Both sides say, within the punch's ten seconds and a little, that the way
# could not be opened, and that the coordinator offered no relay (this one
# has none; relayed.sh gives it one).
source "$(dirname "$0")/lib.bash"
nat_world
nat_home 1 symmetric
nat_home 2 cone
start_coordinator

start host home1 "$MATCH" --script 1 --host 7777 --coordinator "$COORD_IP:$COORD_PORT"
wait_until 10 grep -qs "invite code" "$WORK/host.err" || fail "the host was given no invite code"
code=$(sed -n 's/^invite code \([A-Z2-9]*\) .*/\1/p' "$WORK/host.err" | head -n 1)
start join home2 "$MATCH" --script 1 --join "$code" --coordinator "$COORD_IP:$COORD_PORT"
wait_until 15 grep -qs "could not be opened through the routers" "$WORK/join.err" ||
  fail "the joiner did not say the way could not be opened"
wait "$join_PID" && fail "the joiner connected through a symmetric router"
grep -q "and the coordinator offered no relay" "$WORK/join.err" || fail "the joiner did not say there was no relay"
wait_until 5 grep -qs "no invite: the way to the other player could not be opened" "$WORK/host.err" ||
  fail "the host did not say the way could not be opened"
echo "joiner: $(tail -n 1 "$WORK/join.err")"
kill -0 "$host_PID" || fail "the host stopped hosting"

# The host's router gave the game's port one outside port per destination.
mappings 1 | sed "s/^/router 1: inside, outside, to: /"
one_outside_port 1 && fail "router 1 mapped as a cone does"
[ "$(mappings 1 | awk '$1 == 7777 {print $2}' | sort -u | wc -l)" -ge 2 ] ||
  fail "router 1 did not give the game's port an outside port per destination"
echo "the symmetric router kept the way shut, and both sides said so"
