#!/usr/bin/env bash
# Two players on one keyboard, first to two rounds, in a real window: the
# set-up takes the count, the tally stands between the boards, each round's
# winner is named on a banner over their board, and once one has won two
# the results offer a Rematch, which starts the next match at 0-0. Both
# players hard-drop every pair into the third column, so rounds are short;
# which of them wins each is the game's business.
set -u
. "$(dirname "$0")/lib.bash"

shot() {
  screenshot "rounds-$1"
  LAST="$SHOTS/rounds-$1.png"
}

ITEM_TWO_PLAYERS=(318 324)
# The tally's box between the boards, and its left edge, where no figure is written.
TALLY="96x44+272+283"
tally_shown() { panel_at 273 284 3 40; }
# The banner's band across the top of a board.
right_banner_shown() { panel_at 417 100 3 40; }
left_banner_shown() { panel_at 77 100 3 40; }

start_display
start_game
wait_for_window
click_until_menu 90

xdotool mousemove "${ITEM_TWO_PLAYERS[@]}"
sleep 0.5
click "${ITEM_TWO_PLAYERS[@]}"
# The set-up opens on two rounds; Left makes it one, Right two again.
wait_for_results 20 "for the two-player set-up"
shot set-up
key Left
key Right
key Return
wait_until 20 tally_shown || fail "no tally between the boards (spread and colour $DISTANCE)"
shot first-round
first_round="$LAST"

wins=(0 0)
round=0
while [ "${wins[0]}" -lt 2 ] && [ "${wins[1]}" -lt 2 ]; do
  round=$(( round + 1 ))
  [ "$round" -le 3 ] || fail "a fourth round in a match to two"
  deadline=$(( $(date +%s) + 120 ))
  winner=""
  until [ -n "$winner" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "no banner in round $round (spread and colour ${DISTANCE:-none})"
    # One look at the screen, the drops at once, then the look is read. A
    # key pressed later than half a second into a banner begins the next
    # round, so a slow reading between the look and the keys could let a
    # banner come and go unseen; a banner that shows after the look takes
    # these keys as its round's own and is still there at the next look.
    xwd -root -silent > "$SCRATCH/round.xwd"
    xdotool keydown Shift_R keydown Shift_L sleep 0.1 keyup Shift_R keyup Shift_L
    panel_in "xwd:$SCRATCH/round.xwd" 77 100 3 40 && winner=0
    panel_in "xwd:$SCRATCH/round.xwd" 417 100 3 40 && winner=${winner:-1}
    [ -n "$winner" ] && break
    sleep 0.2
  done
  shot banner-$round
  left_banner_shown && right_banner_shown && fail "banners over both boards in round $round"
  wins[$winner]=$(( wins[winner] + 1 ))
  echo "round $round: player $(( winner + 1 )) wins, ${wins[0]}-${wins[1]}"
  tally_shown || fail "the tally went in round $round"
  [ "$(changed_pixels rounds-first-round rounds-banner-$round $TALLY)" -gt 0 ] ||
    fail "the tally did not change with round $round's win"
  [ "${wins[0]}" -lt 2 ] && [ "${wins[1]}" -lt 2 ] || break
  # The match goes on: no results, and a key begins the next round before
  # its five seconds are up, the tally as it was.
  sleep 1
  results_shown && fail "results after round $round, with nobody on two wins"
  key space
  wait_until 4 eval '! left_banner_shown && ! right_banner_shown' || fail "a key did not begin round $(( round + 1 ))"
  shot round-$(( round + 1 ))
  [ "$(changed_pixels rounds-banner-$round rounds-round-$(( round + 1 )) $TALLY)" -eq 0 ] ||
    fail "the tally changed when round $(( round + 1 )) began"
done

# The match is won: the results, Rematch first; Return starts a new match
# at 0-0 with the same count, without the set-up.
wait_for_results 20 "after the match was won"
sleep 1
shot results
key Return
wait_until 20 tally_shown || fail "no tally after Rematch (spread and colour $DISTANCE)"
shot rematch
[ "$(changed_pixels rounds-first-round rounds-rematch $TALLY)" -eq 0 ] || fail "the rematch did not begin at 0-0"
echo "PASS"
