# The scripted match played by rollback through the relay at 0, 50, 100 and
# 150 ms round trip, 2% lost each way, ± 10 ms of jitter beyond 0 ms, the
# four at once: every host and joiner prints the rounds and board hashes of
# the match on one machine, and each says it played rollback with its keys
# at once.
source "$(dirname "$0")/lib.bash"
ROUNDS=2
TRIPS=(0 50 100 150)
expected="$(reference 31 $ROUNDS)"
[ -n "$expected" ] || fail "the reference match printed nothing"

for rtt in "${TRIPS[@]}"; do
  start_host host$rtt 31 $ROUNDS
  relay=$(free_port)
  "$IMPAIR" --listen "$relay" --to "$PORT" --delay $((rtt / 2)) --jitter $((rtt > 0 ? 10 : 0)) --loss 2 \
    --seed $((rtt + 1)) --for 280 >"$WORK/relay$rtt.out" 2>"$WORK/relay$rtt.err" &
  STARTED+=("$!")
  start_join join$rtt 31 $ROUNDS "$relay"
done

for rtt in "${TRIPS[@]}"; do
  host_pid=host${rtt}_PID join_pid=join${rtt}_PID
  wait "${!host_pid}" || fail "the host at $rtt ms failed"
  wait "${!join_pid}" || fail "the joiner at $rtt ms failed"
  for name in host$rtt join$rtt; do
    grep -q "round 1 input delay 0 ticks (rollback" "$WORK/$name.err" || fail "$name did not play rollback"
  done
done
for rtt in "${TRIPS[@]}"; do
  same_match "$expected" host$rtt join$rtt
done
