#!/usr/bin/env bash
# Measures the coordinator on this machine's loopback: 10,000 hosts (each
# from an address of its own under 127.16.0.0/12, so that the per-address
# limit does not count, and lifted as well) ask for a code; prints the
# requests answered per second of the run (the load tool, which opens a
# socket for every host, is the slower side), the coordinator's own CPU time
# for them, and its memory before and with the 10,000 codes open. Usage: scripts/bench-coordinator.sh [BUILD]
set -euo pipefail
build="${1:-build}"
port=$((30000 + RANDOM % 20000))
"$build/sugarquake-coordinator" --address 127.0.0.1 --port "$port" --burst 1000000 --per-second 1000000 \
  2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 50); do
  ss -Huln "sport = :$port" | grep -q . && break
  sleep 0.1
done
rss() { awk '/^VmRSS/ {print $2 " kB"}' "/proc/$pid/status"; }
# User and system time, in clock ticks, fields 14 and 15 of the process's stat.
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
echo "coordinator memory with no codes: $(rss)"
before=$(cpu)
"$build/sugarquake-coordinator-load" --server "127.0.0.1:$port" --hosts 10000 --spread
ticks=$(($(cpu) - before))
hz=$(getconf CLK_TCK)
echo "coordinator CPU for them: $((ticks * 1000 / hz)) ms" \
  "($( ((ticks > 0)) && echo $((10000 * hz / ticks)) || echo "over $((10000 * hz))") requests per CPU second)"
echo "coordinator memory with 10000 codes open: $(rss)"
