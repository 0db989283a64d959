# A small internet in network namespaces, for the tests of play through
# home routers. Sourced by the test scripts; $1 of the script is
# sugarquake-match, $2 sugarquake-coordinator, $3 sugarquake-coordinator-load,
# $4 sugarquake-turnprobe.
# Only private addresses are used, and nothing leaves the namespaces made
# here: every namespace, and every process started in one, is gone when the
# script ends, however it ends.
#
#   the internet  10.77.0.1 (the coordinator, on the internet's own lo)
#                 10.77.N.1 toward home N's router
#   home N        router: wan 10.77.N.2, lan 192.168.N.1; machine 192.168.N.2
#
#   nat_world              makes the internet (exit 77 where namespaces are forbidden)
#   nat_home N KIND        makes home N behind a router of KIND:
#                          cone: one outside port for each inside port whatever
#                            the destination, answers let in only from where
#                            the inside sent (port-restricted cone)
#                          symmetric: an outside port of its own for each
#                            destination (the relay's case)
#   on NS COMMAND...       runs COMMAND in namespace NS: inet, router1, home1 ...
#   start NAME NS COMMAND... runs COMMAND in NS in the background; stdout in
#                          $WORK/NAME.out, stderr in $WORK/NAME.err, pid in NAME_PID
#   start_coordinator [OPTION...]   the coordinator at 10.77.0.1:$COORD_PORT
#   start_relay            coturn at $RELAY_IP:$RELAY_PORT, its shared secret in
#                          $WORK/relay.secret, its log in $WORK/relay.log
#   host_and_join ROUNDS   hosts on home1 with the coordinator (script 11), and
#                          joins from home2 by the code it was given (script 999)
#   played_alike EXPECTED WAY   waits for host and join, which must both have
#                          played the match EXPECTED (as printed alone),
#                          connected WAY ("punched through the routers" ...)
#   mappings N, one_outside_port N   router N's mappings, and whether they are a cone's
#   wait_until SECONDS COMMAND...   COMMAND every tenth of a second until it
#                          succeeds; false once SECONDS have passed
set -u
MATCH="$1"
COORDINATOR="$2"
LOAD="$3"
PROBE="${4:-}"
WORK="$(mktemp -d)"
STARTED=()
NAMESPACES=()
PREFIX="sq$$"
COORD_IP=10.77.0.1
COORD_PORT=7778
RELAY_IP=10.77.0.3
RELAY_PORT=3478

finish() {
  local pid ns
  for pid in "${STARTED[@]}"; do
    kill "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  for ns in "${NAMESPACES[@]}"; do
    ip netns delete "$ns" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap finish EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/netscript.bash"

skip() {
  echo "SKIPPED: $*"
  exit 77
}

on() {
  local ns="$PREFIX-$1"
  shift
  ip netns exec "$ns" "$@"
}

make_ns() {
  ip netns add "$PREFIX-$1" || fail "namespace $1 could not be made"
  NAMESPACES+=("$PREFIX-$1")
  on "$1" ip link set lo up
}

nat_world() {
  [ "$(id -u)" = 0 ] || skip "making network namespaces needs root"
  command -v nft >/dev/null || skip "nft (nftables) is not installed"
  ip netns add "$PREFIX-probe" 2>/dev/null || skip "this machine forbids network namespaces"
  ip netns delete "$PREFIX-probe"
  make_ns inet
  on inet sysctl -qw net.ipv4.ip_forward=1
  on inet ip addr add "$COORD_IP/32" dev lo
}

nat_home() {
  local n=$1 kind=$2 masquerade
  case "$kind" in
    cone) masquerade="masquerade" ;;
    symmetric) masquerade="masquerade random" ;;
    *) fail "no router of kind $kind" ;;
  esac
  make_ns "router$n"
  make_ns "home$n"
  ip -n "$PREFIX-inet" link add "home$n" type veth peer name wan netns "$PREFIX-router$n"
  ip -n "$PREFIX-router$n" link add lan type veth peer name eth0 netns "$PREFIX-home$n"
  on inet ip addr add "10.77.$n.1/24" dev "home$n"
  on inet ip link set "home$n" up
  on "router$n" ip addr add "10.77.$n.2/24" dev wan
  on "router$n" ip addr add "192.168.$n.1/24" dev lan
  on "router$n" ip link set wan up
  on "router$n" ip link set lan up
  on "router$n" ip route add default via "10.77.$n.1"
  on "router$n" sysctl -qw net.ipv4.ip_forward=1
  on "home$n" ip addr add "192.168.$n.2/24" dev eth0
  on "home$n" ip link set eth0 up
  on "home$n" ip route add default via "192.168.$n.1"
  # Linux keeps the inside port where it is free, and a conntrack entry
  # lets in only what answers its own five-tuple: a port-restricted cone.
  # Nothing from outside gets in that the inside did not ask for, nor does
  # it leave a trace: a knock on the router's own outside port dropped
  # before its conntrack entry is confirmed cannot take that port from the
  # inside's next mapping (as it would if the router only refused it).
  on "router$n" nft -f - <<NFT || fail "router $n's rules were refused"
table ip home {
  chain postrouting {
    type nat hook postrouting priority srcnat; policy accept;
    oifname "wan" $masquerade
  }
  chain input {
    type filter hook input priority filter; policy accept;
    iifname "wan" ct state new drop
  }
  chain forward {
    type filter hook forward priority filter; policy drop;
    ct state established,related accept
    iifname "lan" oifname "wan" accept
  }
}
NFT
}

start() {
  local name=$1 ns=$2
  shift 2
  # Not through `on`: the pid must be the program's own, not a subshell's.
  ip netns exec "$PREFIX-$ns" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  STARTED+=("$!")
  printf -v "${name}_PID" %s "$!"
}

start_coordinator() {
  start coordinator inet "$COORDINATOR" --address "$COORD_IP" --port "$COORD_PORT" "$@"
  wait_until 10 grep -qs "listening" "$WORK/coordinator.err" || fail "the coordinator did not start"
}

# coturn on the internet, for the routers of the symmetric kind, where
# punching cannot work: plain UDP only, credentials made from a secret
# shared with whoever hands them out (the secret in a file, never on a
# command line), everything it keeps in $WORK.
start_relay() {
  command -v turnserver >/dev/null || skip "turnserver (coturn) is not installed"
  on inet ip addr add "$RELAY_IP/32" dev lo
  (umask 077 && head -c 24 /dev/urandom | base64 >"$WORK/relay.secret")
  (umask 077 && cat >"$WORK/relay.conf" <<CONF
listening-ip=$RELAY_IP
relay-ip=$RELAY_IP
listening-port=$RELAY_PORT
min-port=40000
max-port=40099
use-auth-secret
static-auth-secret=$(cat "$WORK/relay.secret")
realm=sugarquake.test
no-tls
no-dtls
no-tcp-relay
no-cli
no-multicast-peers
userdb=$WORK/relay.db
pidfile=$WORK/relay.pid
log-file=$WORK/relay.log
simple-log
verbose
CONF
)
  start relay inet turnserver -c "$WORK/relay.conf"
  # Its last word before serving.
  wait_until 10 grep -qs "SQLite DB connection success" "$WORK/relay.log" ||
    fail "coturn did not start: $(tail -n 5 "$WORK/relay.log" "$WORK/relay.err" 2>/dev/null)"
}

host_and_join() {
  local code
  start host home1 "$MATCH" --script 11 --rounds "$1" --host 7777 --coordinator "$COORD_IP:$COORD_PORT"
  wait_until 10 grep -qs "invite code" "$WORK/host.err" || fail "the host was given no invite code"
  code=$(sed -n 's/^invite code \([A-Z2-9]*\) .*/\1/p' "$WORK/host.err" | head -n 1)
  [ ${#code} = 6 ] || fail "'$code' is no invite code"
  start join home2 "$MATCH" --script 999 --rounds "$1" --join "$code" --coordinator "$COORD_IP:$COORD_PORT"
}

played_alike() {
  local expected=$1 way=$2 name
  wait "$host_PID" || fail "the host failed"
  wait "$join_PID" || fail "the joiner failed"
  for name in host join; do
    diff <(printf '%s\nmatch over\n' "$expected") "$WORK/$name.out" >/dev/null ||
      fail "$name did not play the match as it goes on one machine"
    grep -q "^connected: $way" "$WORK/$name.err" || fail "$name did not connect $way"
  done
}

# Router N's UDP mappings of its machine, one a line: the inside port, the
# outside port, the destination address and port.
mappings() {
  on "router$1" cat /proc/net/nf_conntrack | awk -v inside="192.168.$1.2" '
    / udp / && $0 ~ "src=" inside " " {
      delete v; k = 0
      for (i = 1; i <= NF; i++) if (split($i, kv, "=") == 2) { k++; v[k] = kv[2] }
      # src dst sport dport of the way out, then of the way back
      print v[3], v[8], v[2] ":" v[4] }' | sort -u
}

# Every inside port that spoke to two or more destinations had the same
# outside port for all of them: true of a cone, false of a symmetric router.
one_outside_port() {
  mappings "$1" | awk '{ seen[$1] = seen[$1] " " $2; n[$1]++; out[$1 "," $2] = 1 }
    END { ok = 0
      for (p in n) { c = 0; for (k in out) if (index(k, p ",") == 1) c++
        if (c > 1) exit 1; if (n[p] > 1) ok = 1 }
      exit ok ? 0 : 2 }'
}
