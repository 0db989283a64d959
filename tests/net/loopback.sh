# Host and joiner play a whole scripted match, first to two rounds, over
# the loopback address: both print the very rounds, board hashes and tally
# the match has when played on one machine. Meanwhile a third player is
# turned away: the host is busy.
LENGTH=--first-to
source "$(dirname "$0")/lib.bash"
ROUNDS=2
expected="$(reference 12 $ROUNDS)"
[ -n "$expected" ] || fail "the reference match printed nothing"

start_host host 12 $ROUNDS
# The joiner's own seed and count are ignored: it plays the host's match.
start_join join 999 5 "$PORT"
wait_until 20 grep -qs "round 1 input delay" "$WORK/join.err" || fail "the match did not begin"

"$MATCH" --script 1 --join "127.0.0.1:$PORT" >"$WORK/stranger.out" 2>"$WORK/stranger.err"
status=$?
[ $status -eq 1 ] || fail "a third player was not refused (status $status)"
grep -qx "ended: The host is already playing a match." "$WORK/stranger.out" || fail "the refusal did not say why"

both_ended
same_match "$expected"
same_tally "$expected" $ROUNDS
