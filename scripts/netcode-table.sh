#!/bin/bash
# Lockstep against rollback, one scripted match of each at each round trip
# through the relay on the loopback address (2% lost each way, ± 10 ms of
# jitter beyond 0 ms): the input delay each adds, stalls and corrections per
# minute, the mean and worst rollback depth, and the time of a frame that
# played ticks again (median and 99th percentile), host and joiner side by
# side. Every run must end with the same match on both sides as on one
# machine, or the script fails. From the build folder:
#   ../scripts/netcode-table.sh [ROUNDS] [ROUND TRIPS...]
# (2 rounds and 0 50 100 150 ms by default; about 40 s a run).
ROUNDS=${1:-2}
shift
TRIPS=("$@")
[ ${#TRIPS[@]} -gt 0 ] || TRIPS=(0 50 100 150)
# The network tests' helpers: free ports, the host and the joiner, the
# comparison with the match on one machine.
source "$(dirname "$0")/../tests/net/lib.bash" ./sugarquake-match ./sugarquake-netimpair
SEED=41

# The number before `after` on the first line of FILE that has both.
number_before() {
  grep -o -m1 -E "[0-9.]+ $2" "$1" | awk '{print $1}'
}
# The number after `label`.
number_after() {
  grep -o -m1 -E "$2 [0-9.]+" "$1" | awk '{print $NF}'
}
# The figure on both sides, host / joiner.
both() {
  echo "$($1 "$WORK/host.err" "$2") / $($1 "$WORK/join.err" "$2")"
}

expected="$(reference $SEED "$ROUNDS")"
echo "| round trip | netcode | added input delay (ticks) | stalls per minute | corrections per minute | rollback depth mean / worst (ticks) | replaying frame median / 99th percentile (µs) |"
echo "|---|---|---|---|---|---|---|"
for rtt in "${TRIPS[@]}"; do
  for netcode in lockstep rollback; do
    NET_ARGS="--netcode $netcode"
    start_host host $SEED "$ROUNDS"
    relay=$(free_port)
    "$IMPAIR" --listen "$relay" --to "$PORT" --delay $((rtt / 2)) --jitter $((rtt > 0 ? 10 : 0)) --loss 2 \
      --seed 3 --for 600 >/dev/null 2>&1 &
    STARTED+=("$!")
    start_join join $SEED "$ROUNDS" "$relay"
    both_ended
    same_match "$expected" >/dev/null
    delay=$(grep -o -E "input delay [0-9]+" "$WORK/host.err" | awk '{print $3}' | sort -n | tail -1)
    stalls=$(both number_before "per minute), longest")
    if [ $netcode = rollback ]; then
      corrections=$(both number_before "per minute), depth")
      depth="$(both number_after "depth mean") mean, $(both number_after worst) worst"
      replay="$(both number_after "time median") median, $(both number_after percentile) 99th"
      echo "| $rtt ms | rollback | $delay | $stalls | $corrections | $depth | $replay |"
    else
      echo "| $rtt ms | lockstep | $delay | $stalls | 0 | 0 | none |"
    fi
  done
done
