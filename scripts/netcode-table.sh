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
set -u
ROUNDS=${1:-2}
shift || true
TRIPS=("${@:-0 50 100 150}")
TRIPS=(${TRIPS[*]})
MATCH=./sugarquake-match
IMPAIR=./sugarquake-netimpair
SEED=41
WORK=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"' EXIT

free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    ss -Huln "sport = :$port" 2>/dev/null | grep -q . || { echo $port; return; }
  done
}

# The figure after `label` on the first line of FILE that has it.
figure() {
  grep -o -m1 -E "$2 [0-9.]+" "$1" | awk '{print $NF}'
}
per_minute() {
  grep -o -m1 -E "$2 [0-9]+ [^(]*\(([0-9.]+) per minute" "$1" | grep -o -E "[0-9.]+ per" | awk '{print $1}'
}

"$MATCH" --script $SEED --rounds "$ROUNDS" >"$WORK/alone.out"
printf 'match over\n' >>"$WORK/alone.out"
echo "| round trip | netcode | added input delay (ticks) | stalls per minute | corrections per minute | rollback depth mean / worst (ticks) | replaying frame median / 99th percentile (µs) |"
echo "|---|---|---|---|---|---|---|"
for rtt in "${TRIPS[@]}"; do
  for netcode in lockstep rollback; do
    host=$(free_port) relay=$(free_port)
    jitter=$((rtt > 0 ? 10 : 0))
    "$IMPAIR" --listen "$relay" --to "$host" --delay $((rtt / 2)) --jitter $jitter --loss 2 --seed 3 --for 600 \
      >/dev/null 2>&1 &
    relayPid=$!
    "$MATCH" --script $SEED --rounds "$ROUNDS" --host "$host" --netcode $netcode >"$WORK/host.out" 2>"$WORK/host.err" &
    hostPid=$!
    sleep 0.5
    "$MATCH" --script $SEED --rounds "$ROUNDS" --join "127.0.0.1:$relay" --netcode $netcode \
      >"$WORK/join.out" 2>"$WORK/join.err"
    wait $hostPid
    kill $relayPid 2>/dev/null
    wait $relayPid 2>/dev/null
    for side in host join; do
      cmp -s "$WORK/alone.out" "$WORK/$side.out" || {
        echo "FAILED: the $side's match at $rtt ms ($netcode) was not the one-machine match" >&2
        cat "$WORK/$side.err" >&2
        exit 1
      }
    done
    row() { # the two sides' figure, host / joiner
      echo "$($1 "$WORK/host.err" "$2") / $($1 "$WORK/join.err" "$2")"
    }
    delay=$(grep -o -E "input delay [0-9]+" "$WORK/host.err" | awk '{print $3}' | sort -n | tail -1)
    if [ $netcode = rollback ]; then
      depth="$(figure "$WORK/host.err" "depth mean") / $(figure "$WORK/host.err" "worst"), $(figure "$WORK/join.err" "depth mean") / $(figure "$WORK/join.err" "worst")"
      replay="$(figure "$WORK/host.err" "time median") / $(figure "$WORK/host.err" "percentile"), $(figure "$WORK/join.err" "time median") / $(figure "$WORK/join.err" "percentile")"
      echo "| $rtt ms | rollback | $delay | $(row per_minute stalls) | $(row per_minute corrections) | $depth | $replay |"
    else
      echo "| $rtt ms | lockstep | $delay | $(row per_minute stalls) | 0 | 0 | none |"
    fi
  done
done
