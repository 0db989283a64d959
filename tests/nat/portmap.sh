# A host behind a home router asks it to forward its port (the router and
# its namespaces in router.bash):
#
#   UPnP:     the host is told its public address, the joiner out on the
#             internet plays the scripted match through it, and the mapping
#             is gone afterwards
#   NAT-PMP:  the same with the router's UPnP turned off
#   none:     no router service at all: the host says so plainly and hosts
#             on, for a player on its own network
#
# $1 is sugarquake-match. Skipped, saying why, where the machine allows no
# network namespaces.
source "$(dirname "$0")/../net/lib.bash"
source "$(dirname "$0")/router.bash"
trap 'remove_network; finish' EXIT
skip_without_namespaces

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
  forwarded 7777 || fail "the router forwards nothing: $(in_ns router nft list ruleset)"
  # Asked for a while, to be renewed, not for ever: the router notes when it ends.
  grep -Eq "^UDP:7777:$LAN_HOST:7777:[1-9][0-9]*:" "$WORK/leases" ||
    fail "the mapping has no lease time: $(cat "$WORK/leases")"
  play_through join "$NET_ROUTER" "$rounds"
  forwarded 7777 && fail "the mapping outlived the match: $(in_ns router nft list chain inet filter prerouting_miniupnpd)"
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

next_case() {
  remove_network
  rm -f "$WORK"/*.out "$WORK"/*.err
}

case_mapped yes 2
next_case
case_mapped no 1
next_case
case_no_router
