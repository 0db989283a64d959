# A side killed in the middle of a match: the other says so, and why,
# within six seconds. Once the joiner is killed, once the host.
source "$(dirname "$0")/lib.bash"

start_host host1 3 5
start_join join1 3 5 "$PORT"
start_host host2 4 5
start_join join2 4 5 "$PORT"
wait_until 30 grep -qs "round 1 input delay" "$WORK/join1.err" || fail "match 1 did not begin"
wait_until 30 grep -qs "round 1 input delay" "$WORK/join2.err" || fail "match 2 did not begin"

# Survivor's pid and name, and the time of the kill in milliseconds.
kill -KILL "$join1_PID"
killed1=$(date +%s%3N)
kill -KILL "$host2_PID"
killed2=$(date +%s%3N)

check() {
  local name=$1 pid=$2 killed=$3
  wait "$pid"
  local status=$? elapsed=$(( $(date +%s%3N) - killed ))
  [ $status -eq 1 ] || fail "$name ended with status $status"
  grep -qxE "ended: (Nothing heard from the other player for 5 seconds\.|The other player left the match\.)" \
    "$WORK/$name.out" || fail "$name did not say why the match ended"
  [ $elapsed -le 6000 ] || fail "$name took $elapsed ms to notice"
  echo "$name: $(grep ended: "$WORK/$name.out") after $elapsed ms"
}
check host1 "$host1_PID" "$killed1"
check join2 "$join2_PID" "$killed2"
