# Helpers for the network tests: two sugarquake-match processes, a host and
# a joiner, playing scripted matches over this machine's loopback address.
# Sourced by the test scripts; $1 of the script is sugarquake-match, $2
# sugarquake-netimpair. Every process started here is ended with the script.
#
#   WORK                    a private folder for outputs, removed at the end
#   LENGTH                  how ROUNDS below counts: --rounds (the default),
#                           rounds of a match without end, or --first-to, the
#                           rounds that win the match (a joiner plays its host's)
#   reference SEED ROUNDS   the match played alone, as both sides must see it
#   start_host NAME SEED ROUNDS
#                           hosts on a free port (sets PORT and NAME_PID);
#                           stdout in $WORK/NAME.out, stderr in $WORK/NAME.err
#   start_join NAME SEED ROUNDS PORT
#                           joins 127.0.0.1:PORT (sets NAME_PID)
#   wait_until SECONDS COMMAND...
#                           runs COMMAND every tenth of a second until it
#                           succeeds; false once SECONDS have passed
#   figures NAME            the network's figures that NAME printed
#   NET_ARGS                more options for both sides (a --netcode, say)
set -u
MATCH="$1"
IMPAIR="${2:-}"
LENGTH="${LENGTH:---rounds}"
WORK="$(mktemp -d)"
STARTED=()

finish() {
  local pid
  for pid in "${STARTED[@]}"; do
    kill "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap finish EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/netscript.bash"

reference() {
  "$MATCH" --script "$1" "$LENGTH" "$2"
}

# A port nothing on this machine listens on; a host that still finds it
# taken (another test took it meanwhile) is started again on another.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    ss -Huln "sport = :$port" 2>/dev/null | grep -q . || { echo $port; return; }
  done
}

start_host() {
  local name=$1 tries
  for tries in 1 2 3 4 5; do
    PORT=$(free_port)
    "$MATCH" --script "$2" "$LENGTH" "$3" --host "$PORT" ${NET_ARGS:-} >"$WORK/$name.out" 2>"$WORK/$name.err" &
    local pid=$!
    STARTED+=("$pid")
    if wait_until 10 grep -qs "hosting on port" "$WORK/$name.err"; then
      printf -v "${name}_PID" %s "$pid"
      return 0
    fi
    kill "$pid" 2>/dev/null
  done
  fail "no free port to host on"
}

start_join() {
  local name=$1
  "$MATCH" --script "$2" "$LENGTH" "$3" --join "127.0.0.1:$4" ${NET_ARGS:-} >"$WORK/$name.out" 2>"$WORK/$name.err" &
  STARTED+=("$!")
  printf -v "${name}_PID" %s "$!"
}

figures() {
  grep -E "input delay|stalls|corrections" "$WORK/$1.err" | sed "s/^/$1: /"
}

# Both sides printed the reference, round for round, and then the end; what
# each saw of the network is shown beside the verdict.
# Other names than host and join may follow the reference.
same_match() {
  local expected="$1" name
  shift
  local names=("${@:-host join}")
  for name in ${names[*]}; do
    diff <(printf '%s\nmatch over\n' "$expected") "$WORK/$name.out" >/dev/null ||
      fail "$name did not play the match as it goes on one machine"
  done
  for name in ${names[*]}; do
    figures "$name"
  done
  echo "both sides played the match as on one machine"
}

# Both sides printed a match won by the first to ROUNDS, as the reference did.
same_tally() {
  local tally name
  tally=$(grep -x "match won [0-9]*-[0-9]*" <<<"$1") || fail "the reference match was not won"
  grep -Eqx "match won ($2-[0-9]+|[0-9]+-$2)" <<<"$tally" || fail "the reference's $tally is not first to $2"
  for name in host join; do
    grep -qx "$tally" "$WORK/$name.out" || fail "$name did not end the match at $tally"
  done
  echo "both sides: $tally"
}

# The host and the joiner started by start_host and start_join both ended well.
both_ended() {
  wait "$host_PID" || fail "the host failed"
  wait "$join_PID" || fail "the joiner failed"
}
