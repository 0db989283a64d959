# A home router in network namespaces of the test's own, for the tests of
# port mapping: the host's namespace, on a private network; the router's,
# which masquerades that network onto the "internet" with nftables and runs
# Debian's miniupnpd; and a joiner's out on the internet side. Sourced after
# the test's own helpers, whose fail, wait_until, WORK and STARTED it uses.
#
#   ID                      the namespaces' prefix: $ID-host, $ID-router, $ID-join
#   LAN_ROUTER, LAN_HOST    the router's and the host's private addresses
#   NET_ROUTER, NET_JOIN    the router's and the joiner's internet addresses
#   skip_without_namespaces exits 77, saying why, where no namespace can be made
#   in_ns NAME COMMAND...   runs COMMAND in namespace $ID-NAME
#   build_network           makes and wires the three namespaces
#   start_router_service yes|no
#                           miniupnpd on the router, its UPnP on or off,
#                           NAT-PMP and PCP on; its output in $WORK/router.err
#   forwarded PORT          true while the router forwards PORT
#   remove_network          ends everything in the namespaces and removes them
#
# miniupnpd maps nothing while its outside address is private or one of the
# documentation blocks, so the internet side is 192.0.3.0/24; nothing leaves
# the namespaces, which have no way out.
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
  rm -f "$WORK/leases"
}

skip_without_namespaces() {
  if ! ip netns add "$ID-probe" 2>"$WORK/why"; then
    echo "skipped: this machine allows no network namespace here (ip netns add: $(head -n 1 "$WORK/why"))"
    exit 77
  fi
  ip netns del "$ID-probe"
  local tool
  for tool in miniupnpd nft; do
    command -v "$tool" >/dev/null || PATH="$PATH:/usr/sbin:/sbin"
    command -v "$tool" >/dev/null || fail "no $tool: scripts/install-deps.sh installs it"
  done
}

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
  in_ns router nft list chain inet filter prerouting_miniupnpd | grep -q "dport $1 "
}

