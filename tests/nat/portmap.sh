# A host behind a home router asks it to forward its port, in network
# namespaces of the test's own: the host's, on a private network; the
# router's, which masquerades that network onto the "internet" with nftables
# and runs Debian's miniupnpd; and a joiner's out on the internet side.
#
#   UPnP:     the host is told its public address, the joiner plays the
#             scripted match through it, and the mapping is gone afterwards
#   NAT-PMP:  the same with the router's UPnP turned off
#   none:     no router service at all: the host says so plainly and hosts
#             on, for a player on its own network
#
# miniupnpd maps nothing while its outside address is private or one of the
# documentation blocks, so the internet side is 192.0.3.0/24; nothing leaves
# the namespaces, which have no way out. $1 is sugarquake-match. Skipped,
# saying why, where the machine allows no network namespaces.
source "$(dirname "$0")/../net/lib.bash"
SKIP=77
ID="sqpm$$"
LAN_ROUTER=10.77.0.1 LAN_HOST=10.77.0.2
NET_ROUTER=192.0.3.1 NET_JOIN=192.0.3.2

# Ends everything in the namespaces and removes them.
remove_network() {
  local ns pid
  for ns in "$ID-host" "$ID-router" "$ID-join"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do
      kill "$pid" 2>/dev/null
    done
    ip netns del "$ns" 2>/dev/null
  done
  rm -f "$WORK"/*.out "$WORK"/*.err "$WORK"/leases
}
trap 'remove_network; finish' EXIT

if ! ip netns add "$ID-probe" 2>"$WORK/why"; then
  echo "skipped: this machine allows no network namespace here (ip netns add: $(head -n 1 "$WORK/why"))"
  exit $SKIP
fi
ip netns del "$ID-probe"
for tool in miniupnpd nft; do
  command -v "$tool" >/dev/null || PATH="$PATH:/usr/sbin:/sbin"
  command -v "$tool" >/dev/null || fail "no $tool: scripts/install-deps.sh installs it"
done

in_ns() {
  local ns="$ID-$1"
  shift
  ip netns exec "$ns" "$@"
}

# The three namespaces, wired, with the router's NAT and the empty chains
# miniupnpd fills.
build_network() {
  local ns
  for ns in host router join; do
    ip netns add "$ID-$ns" || fail "could not make the $ns namespace"
    in_ns "$ns" ip link set lo up
  done
  ip link add lan netns "$ID-host" type veth peer name lan netns "$ID-router" &&
    ip link add wan netns "$ID-router" type veth peer name wan netns "$ID-join" || fail "could not wire the namespaces"
  in_ns host ip addr add "$LAN_HOST/24" dev lan
  in_ns host ip link set lan up
  in_ns host ip route add default via "$LAN_ROUTER"
  in_ns router ip addr add "$LAN_ROUTER/24" dev lan
  in_ns router ip addr add "$NET_ROUTER/24" dev wan
  in_ns router ip link set lan up
  in_ns router ip link set wan up
  in_ns join ip addr add "$NET_JOIN/24" dev wan
  in_ns join ip link set wan up
  in_ns router sysctl -qw net.ipv4.ip_forward=1
  in_ns router nft -f - <<'EOF' || fail "the router's nftables would not load"
table inet filter {
  chain forward {
    type filter hook forward priority 0; policy drop;
    ct state established,related accept
    iifname "lan" oifname "wan" accept
    jump miniupnpd
  }
  chain miniupnpd {
  }
  chain prerouting {
    type nat hook prerouting priority -100; policy accept;
    jump prerouting_miniupnpd
  }
  chain postrouting {
    type nat hook postrouting priority 100; policy accept;
    jump postrouting_miniupnpd
    oifname "wan" masquerade
  }
  chain prerouting_miniupnpd {
  }
  chain postrouting_miniupnpd {
  }
}
EOF
}

# miniupnpd on the router, its UPnP on or off ($1 yes or no), NAT-PMP and
# PCP on, forwarding only to the host's network.
start_router_service() {
  cat >"$WORK/miniupnpd.conf" <<EOF
ext_ifname=wan
listening_ip=lan
enable_upnp=$1
enable_natpmp=yes
secure_mode=yes
system_uptime=no
uuid=0b5a7e52-2d4c-4f0e-9c1e-5ac2a9e1d0$(printf '%02d' $((RANDOM % 100)))
lease_file=$WORK/leases
upnp_table_name=filter
upnp_nat_table_name=filter
upnp_forward_chain=miniupnpd
upnp_nat_chain=prerouting_miniupnpd
upnp_nat_postrouting_chain=postrouting_miniupnpd
min_lifetime=120
max_lifetime=86400
allow 1024-65535 10.77.0.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
EOF
  in_ns router miniupnpd -f "$WORK/miniupnpd.conf" -d -P "$WORK/miniupnpd.pid" >"$WORK/router.err" 2>&1 &
  STARTED+=("$!")
  wait_until 10 grep -qs "Listening for NAT-PMP" "$WORK/router.err" || fail "miniupnpd did not start"
}

forwarded() {
  in_ns router nft list chain inet filter prerouting_miniupnpd | grep -q "dport 7777"
}

# Hosts in the host namespace, asking the router; waits for what the host
# says of the router.
host_asking() {
  local rounds=$1
  in_ns host "$MATCH" --script 11 --rounds "$rounds" --host 7777 --map-port >"$WORK/host.out" 2>"$WORK/host.err" &
  host_PID=$!
  STARTED+=("$host_PID")
  wait_until 20 grep -qs "the router answered in" "$WORK/host.err" || fail "the host never said what its router did"
  grep "the router answered in" "$WORK/host.err"
}

# The joiner plays the match from $1 at $2:7777; both sides must play it as
# on one machine.
play_through() {
  local from=$1 address=$2 rounds=$3
  in_ns "$from" "$MATCH" --script 99 --rounds "$rounds" --join "$address:7777" >"$WORK/join.out" 2>"$WORK/join.err" &
  join_PID=$!
  STARTED+=("$join_PID")
  both_ended
  same_match "$(reference 11 "$rounds")"
}

case_mapped() {
  local upnp=$1 rounds=$2
  build_network
  start_router_service "$upnp"
  host_asking "$rounds"
  grep -qx "Tell your friend: $NET_ROUTER:7777" "$WORK/host.err" ||
    fail "the host did not tell its public address: $(head -n 3 "$WORK/host.err")"
  forwarded || fail "the router forwards nothing: $(in_ns router nft list ruleset)"
  play_through join "$NET_ROUTER" "$rounds"
  forwarded && fail "the mapping outlived the match: $(in_ns router nft list chain inet filter prerouting_miniupnpd)"
  echo "mapped with UPnP $upnp, played through the router, and the mapping is gone"
}

case_no_router() {
  build_network
  host_asking 1
  grep -qx "No router answered; your friend can reach you only on this network or through an invite code" \
    "$WORK/host.err" || fail "the host did not say plainly that no router answered: $(head -n 3 "$WORK/host.err")"
  # Still hosting: a player on the host's own network joins and plays.
  play_through router "$LAN_HOST" 1
  echo "no router answered, and the host played on for its own network"
}

case_mapped yes 2
remove_network
case_mapped no 1
remove_network
case_no_router
