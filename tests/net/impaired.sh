# A whole scripted match, first to two rounds, through a bad network: 100 ms each way ± 20 ms
# (so packets overtake one another) and 2% of them lost, both ways, made by
# a relay on the loopback address. Still the same match on both sides and
# on one machine, never a desync; the longest pause is printed. Played by
# lockstep, as against a game of the version before rollback (roundtrips.sh
# plays rollback through the relay).
LENGTH=--first-to
source "$(dirname "$0")/lib.bash"
NET_ARGS="--netcode lockstep"
ROUNDS=2
expected="$(reference 21 $ROUNDS)"

start_host host 21 $ROUNDS
relay=$(free_port)
"$IMPAIR" --listen "$relay" --to "$PORT" --delay 100 --jitter 20 --loss 2 --seed 5 --for 280 \
  >"$WORK/relay.out" 2>"$WORK/relay.err" &
STARTED+=("$!")
start_join join 21 $ROUNDS "$relay"

both_ended
same_match "$expected"
same_tally "$expected" $ROUNDS
