# What goes wrong on the way by invite code, each said plainly: a wrong
# code, a code that expired, a coordinator that is down (said within five
# seconds), and a flood of requests from one address, which the coordinator
# refuses while it goes on serving others, its memory bounded.
source "$(dirname "$0")/lib.bash"
nat_world
nat_home 1 cone
nat_home 2 cone
start_coordinator

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Joins by CODE through the coordinator at ADDRESS from home 2; must fail
# saying WHY within the seconds given.
join_fails() {
  local name=$1 code=$2 address=$3 why=$4 within=$5 began took
  began=$(now_ms)
  on home2 "$MATCH" --script 1 --join "$code" --coordinator "$address" >"$WORK/$name.out" 2>"$WORK/$name.err" &&
    fail "$name: the join succeeded"
  took=$(($(now_ms) - began))
  grep -qF "$why" "$WORK/$name.err" || fail "$name: the joiner did not say '$why'"
  [ $took -lt $((within * 1000)) ] || fail "$name: the joiner took $took ms to say so"
  echo "$name: said within $took ms: $(tail -n 1 "$WORK/$name.err")"
}

join_fails wrong ABCDEF "$COORD_IP:$COORD_PORT" \
  "no game waits under the invite code ABCDEF: it may be mistyped, or it has expired" 5

# A coordinator whose codes last two seconds: the host's code is replaced
# by a fresh one once it expired, and the old one is then unknown.
start shortlived inet "$COORDINATOR" --address "$COORD_IP" --port 7779 --code-lifetime 2
wait_until 10 grep -qs "listening" "$WORK/shortlived.err" || fail "the second coordinator did not start"
start host home1 "$MATCH" --script 1 --host 7777 --coordinator "$COORD_IP:7779"
wait_until 10 grep -qs "invite code" "$WORK/host.err" || fail "the host was given no code"
old=$(sed -n 's/^invite code \([A-Z2-9]*\) .*/\1/p' "$WORK/host.err" | head -n 1)
second_code() { [ "$(grep -c "^invite code" "$WORK/host.err")" -ge 2 ]; }
wait_until 15 second_code || fail "the expired code was not replaced"
join_fails expired "$old" "$COORD_IP:7779" "no game waits under the invite code $old" 5
kill "$host_PID"
wait "$host_PID" 2>/dev/null

# Nothing listens on this port: joiner and host both hear so within five seconds.
join_fails down ABCDEF "$COORD_IP:7790" "the coordinator at $COORD_IP:7790 did not answer within 4 seconds" 5
began=$(now_ms)
start lonehost home1 "$MATCH" --script 1 --host 7777 --coordinator "$COORD_IP:7790"
wait_until 5 grep -qs "no invite: the coordinator at $COORD_IP:7790 did not answer" "$WORK/lonehost.err" ||
  fail "the host was not told the coordinator is down within 5 s"
echo "down: the host was told within $(($(now_ms) - began)) ms, and goes on hosting"
kill -0 "$lonehost_PID" || fail "the host gave up hosting when the coordinator was down"

# Three hundred hosts from home 1 (one address, as the coordinator sees it)
# at once; meanwhile a host in home 2 is served.
start flood home1 "$LOAD" --server "$COORD_IP:$COORD_PORT" --hosts 300
start other home2 "$MATCH" --script 1 --host 7777 --coordinator "$COORD_IP:$COORD_PORT"
wait_until 10 grep -qs "invite code" "$WORK/other.err" || fail "another host was not served during the flood"
wait "$flood_PID" || fail "the load tool failed"
read -r _ codes _ refused _ full _ silent _ seconds _ < "$WORK/flood.out"
echo "flood from one address: $(cat "$WORK/flood.out")"
# The coordinator's allowance: a burst of 20, then 5 a second.
allowed=$((20 + 5 * (${seconds%.*} + 1)))
[ "$codes" -ge 1 ] && [ "$codes" -le $allowed ] || fail "the flooder was given $codes codes (allowed $allowed)"
[ "$refused" -ge 1 ] || fail "the flooder was never told it asks too often"
kill -USR1 "$coordinator_PID"
wait_until 5 grep -qs "open codes" "$WORK/coordinator.err" || fail "the coordinator gave no counts"
open=$(sed -n 's/^open codes \([0-9]*\);.*/\1/p' "$WORK/coordinator.err" | tail -n 1)
[ "$open" -le $((codes + 1)) ] || fail "the coordinator holds $open codes after the flood"
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$coordinator_PID/status")
[ "$rss" -lt 16384 ] || fail "the coordinator uses $rss kB after the flood"
echo "after the flood the coordinator holds $open codes in $rss kB: $(tail -n 1 "$WORK/coordinator.err")"
