# The bad network made by the kernel, as on a real line: a network namespace
# of the test's own whose loopback holds each packet 100 ms ± 20 ms, loses
# 2% and reorders a quarter. Skipped, saying why, where the machine allows
# no namespaces or its kernel has no netem.
source "$(dirname "$0")/lib.bash"
SKIP=77
ROUNDS=2
NETEM="delay 100ms 20ms loss 2% reorder 25% 50%"

if ! unshare -rn true 2>"$WORK/why"; then
  echo "skipped: this machine allows no network namespace (unshare -rn: $(head -n 1 "$WORK/why"))"
  exit $SKIP
fi
if ! unshare -rn sh -c "ip link set lo up && tc qdisc add dev lo root netem $NETEM" 2>"$WORK/why"; then
  echo "skipped: no netem traffic control in this kernel (tc: $(head -n 1 "$WORK/why"))"
  exit $SKIP
fi

expected="$(reference 31 $ROUNDS)"
# Inside the namespace nothing else listens: the default port is free.
unshare -rn bash -c "
  ip link set lo up && tc qdisc add dev lo root netem $NETEM || exit 3
  '$MATCH' --script 31 --rounds $ROUNDS --host 7777 >'$WORK/host.out' 2>'$WORK/host.err' &
  host=\$!
  '$MATCH' --script 31 --rounds $ROUNDS --join 127.0.0.1:7777 >'$WORK/join.out' 2>'$WORK/join.err'
  joined=\$?
  wait \$host && [ \$joined -eq 0 ]
" || fail "the match over netem failed"
same_match "$expected"
