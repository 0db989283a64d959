# Two players, each behind a home router of the port-restricted cone kind:
# joining the host's public address fails, for the host's router lets
# nothing in that its side did not ask for; with an invite code from the
# coordinator both sides punch through, and a whole scripted match is played
# with the very rounds and hashes it has on one machine, the coordinator
# gone from its first round on.
source "$(dirname "$0")/lib.bash"
ROUNDS=2
nat_world
nat_home 1 cone
nat_home 2 cone
start_coordinator

expected="$("$MATCH" --script 11 --rounds $ROUNDS)"
[ -n "$expected" ] || fail "the reference match printed nothing"

# Without punching, the host's router drops the joiner's knock.
start plainhost home1 "$MATCH" --script 11 --rounds $ROUNDS --host 7777
wait_until 10 grep -qs "hosting on port" "$WORK/plainhost.err" || fail "the plain host did not start"
on home2 "$MATCH" --script 11 --rounds $ROUNDS --join 10.77.1.2:7777 >"$WORK/plainjoin.out" 2>"$WORK/plainjoin.err" &&
  fail "a joiner reached a host behind a router without punching"
grep -q "no game answered at 10.77.1.2:7777" "$WORK/plainjoin.err" || fail "the plain join did not say why it failed"
kill "$plainhost_PID"
wait "$plainhost_PID" 2>/dev/null
echo "a plain join to the host's public address fails: $(cat "$WORK/plainjoin.err")"

host_and_join $ROUNDS
wait_until 20 grep -qs "round 1 input delay" "$WORK/join.err" || fail "the match did not begin"
# As the match begins (while the routers still remember the coordinator),
# each router has given the game's port one outside port for the coordinator
# and the other player alike (the cone), and the host's kept its own number.
for n in 1 2; do
  mappings $n | sed "s/^/router $n: inside, outside, to: /"
  one_outside_port $n || fail "router $n did not map the game's port as a cone does"
done
mappings 1 | grep -q "^7777 7777 10.77.2.2:" || fail "the host never sent toward the joiner's router from its game port"
mappings 2 | grep -q " 10.77.1.2:7777$" || fail "the joiner never sent toward the host's router"

# The coordinator saw one code paired, and nothing of the match itself;
# then it goes away, and the match plays on to its end.
kill -USR1 "$coordinator_PID"
wait_until 5 grep -qs "open codes" "$WORK/coordinator.err" || fail "the coordinator gave no counts"
grep -q "given 1, paired 1, .* malformed 0" "$WORK/coordinator.err" || fail "the coordinator's counts: $(tail -n 1 "$WORK/coordinator.err")"
kill "$coordinator_PID"

played_alike "$expected" "punched through the routers"
echo "both sides played the match as on one machine, punched through the routers"

code_ms=$(sed -n 's/^invite code [A-Z2-9]* (\([0-9]*\) ms.*/\1/p' "$WORK/host.err")
tick_ms=$(sed -n 's/^first tick \([0-9]*\) ms.*/\1/p' "$WORK/join.err")
echo "host to code shown: $code_ms ms; join to first tick on the punched path: $tick_ms ms"
grep -h "input delay\|stalls" "$WORK/host.err" "$WORK/join.err"
