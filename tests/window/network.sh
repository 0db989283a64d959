#!/usr/bin/env bash
# Two games on two displays play over the loopback network, kept in step by
# rollback: one hosts from the command line, the other joins through the
# start menu's dialog, each steers its own board, and both screens show the
# same boards. The host's match is won by the first to win two rounds: both
# screens show the results, the joiner's Rematch waits for the host, the host
# hears it is wanted, and once both want it the rematch begins on both. When
# the joiner leaves that one the host says so and returns to the menu. Both
# keep the matches as replays that verify.
set -u
. "$(dirname "$0")/lib.bash"
. "$(dirname "$0")/network.bash"

MATCH="$BUILD_DIR/sugarquake-match"
[ -x "$MATCH" ] || fail "no sugarquake-match beside the game to verify the replays with"

# The joiner's own copy of the game, home and display.
JOIN_DIR="$GAME_DIR/joiner"
mkdir -p "$JOIN_DIR/home"
cp "$GAME" "$JOIN_DIR/sugarquake" || fail "could not copy the game"
ln -s "$BUILD_DIR/Sugarquake-Data" "$JOIN_DIR/Sugarquake-Data"
stop_joiner() {
  [ -n "${JOIN_PID:-}" ] && kill "$JOIN_PID" 2>/dev/null
  [ -n "${JOIN_XVFB:-}" ] && kill "$JOIN_XVFB" 2>/dev/null
  stop_all
}
trap stop_joiner EXIT

start_display
JOIN_XVFB=$XVFB_PID
JOIN_DISPLAY=$DISPLAY
start_display
HOST_DISPLAY=$DISPLAY

# A port of this run's own, so that tests run side by side never meet.
PORT=$(( 20000 + $$ % 20000 ))

on() { DISPLAY="$1" "${@:2}"; }

# The match, with YOU in yellow over the board at x.
you_over() {
  xwd -root -silent | convert xwd:- "$SCRATCH/you.png" &&
    below 0.05 "$(region_share "$SCRATCH/you.png" "144x36+$1+10" "r>0.8&&g>0.8&&b<0.3")"
}

# The host asks no router to forward its port (this test talks over loopback
# only), and its match is won by two rounds, whatever the default.
with_preferences "pmap: 00" "rnds: 02000000"
start_game --window --host "$PORT" 2>"$SCRATCH/host.err"
wait_for_window
wait_until 60 waiting_screen || fail "the host never showed that it waits for the other player"
screenshot network-waiting

# The joiner comes through the start menu: Network Game, the host's address
# typed in the dialog, and Return.
(cd "$JOIN_DIR" && HOME="$JOIN_DIR/home" XDG_CONFIG_HOME="$JOIN_DIR/home/.config" DISPLAY="$JOIN_DISPLAY" \
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec ./sugarquake --window 2>"$SCRATCH/join.err") &
JOIN_PID=$!
deadline=$(( $(date +%s) + 120 ))
until on "$JOIN_DISPLAY" showing_picture 302 0.05 185 0 280 140; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "the joiner's start menu never showed (last distance ${DISTANCE:-none})"
  # A key that skips the opening pages and does nothing on the menu, where
  # Return would act at once.
  on "$JOIN_DISPLAY" key x
  sleep 0.5
done
on "$JOIN_DISPLAY" screenshot network-menu-joiner
on "$JOIN_DISPLAY" click 390 393
# The dialog is open once the dashed line the address is typed on shows:
# dashes, not the black of a fade, with the box's colour just below them.
dialog_open() {
  local line
  xwd -root -silent | convert xwd:- "$SCRATCH/dialog.png" &&
    line=$(region_share "$SCRATCH/dialog.png" 350x4+140+270 "r+g+b<0.15") &&
    below 0.1 "$line" && below "$line" 0.4 &&
    below "$(region_share "$SCRATCH/dialog.png" 350x4+140+280 "r+g+b<0.15")" 0.05
}
on "$JOIN_DISPLAY" wait_until 20 dialog_open || fail "the network game's dialog never opened"
on "$JOIN_DISPLAY" xdotool type --delay 120 "127.0.0.1:$PORT"
sleep 0.5
on "$JOIN_DISPLAY" screenshot network-dialog
on "$JOIN_DISPLAY" key Return
# What both games showed and said, for a match that never began.
no_match() {
  screenshot network-no-match-host
  on "$JOIN_DISPLAY" screenshot network-no-match-joiner
  fail "$1 (host: $(tr '\n' ' ' <"$SCRATCH/host.err"); joiner: $(tr '\n' ' ' <"$SCRATCH/join.err"))"
}
wait_until 60 you_over 76 || no_match "the host's match never showed YOU over the left board"
on "$JOIN_DISPLAY" wait_until 30 you_over 416 || no_match "the joiner's match never showed YOU over the right board"
screenshot network-start
# Both games speak rollback and want it (the default): it is played.
for err in host join; do
  grep -q "kept in step by rollback" "$SCRATCH/$err.err" || fail "the $err did not play rollback: $(cat "$SCRATCH/$err.err")"
done

# Both screens at (almost) the same tick: both games stopped at once. (The
# joiner stopped alone would let the host play on its guesses for 12 ticks.)
snapshot_both() {
  kill -STOP "$JOIN_PID" "$GAME_PID"
  sleep 0.3
  screenshot "network-$1-host"
  on "$JOIN_DISPLAY" screenshot "network-$1-joiner"
  kill -CONT "$JOIN_PID" "$GAME_PID"
}
# Pixels that differ between the two screens in the board at x, below its
# top rows: on a fast stage the round may be over by the time of a shot,
# and its banner says "YOU WIN" on one screen and "YOU LOSE" on the other.
board_difference() {
  changed_pixels "network-$1-host" "network-$1-joiner" "144x216+$2+168"
}

# The round begins with each player choosing a handicap, steered over the
# network like any move: the host one step easier, the joiner one harder.
# Nothing falls while they choose, so both screens show the very same boards.
key Left
on "$JOIN_DISPLAY" key Right
# The two games stand some ticks apart (under rollback the host may play up
# to 12 ahead of the joiner's last keys), and each pointer's candy pulses with
# the ticks: a few pairs of shots are taken, and in one the boards must agree
# but for a candy's frame (a cell is 24 x 24 pixels). A pointer on another
# column, or another digit chosen, differs by far more.
sleep 0.5
for attempt in 1 2 3 4 5; do
  snapshot_both choosing
  agreed=1
  for x in 76 416; do
    differ=$(board_difference choosing "$x")
    echo "chooser at x $x, shot $attempt: $differ pixels differ between the screens"
    [ "$differ" -le 576 ] || { agreed=0; worst_x=$x; worst=$differ; }
  done
  [ "$agreed" -eq 1 ] && break
  sleep 0.3
done
[ "$agreed" -eq 1 ] || fail "the chooser at x $worst_x differs between the two screens ($worst pixels)"
chosen=$(changed_pixels network-start network-choosing-host 144x288+76+96)
[ "$chosen" -gt 200 ] || fail "the host's chooser did not move ($chosen pixels)"
chosen=$(changed_pixels network-start network-choosing-host 144x288+416+96)
[ "$chosen" -gt 200 ] || fail "the joiner's move did not reach the host's screen ($chosen pixels)"

# Then a few moves of the pairs: the host's to the left, the joiner's to
# the right, with drops. The screens may now stand a tick or two apart, so
# a falling pair may differ: two cells where it was and two where it is on
# the other screen, and their shadows; the rest may not.
sleep 8
for _ in 1 2 3; do
  key Left; key Left; key Down 1
  on "$JOIN_DISPLAY" key Right; on "$JOIN_DISPLAY" key Right; on "$JOIN_DISPLAY" key Down 1
done
kill -0 "$GAME_PID" 2>/dev/null && kill -0 "$JOIN_PID" 2>/dev/null || fail "a game ended during the match"
snapshot_both playing
for x in 76 416; do
  differ=$(board_difference playing "$x")
  echo "board at x $x in play: $differ pixels differ between the screens"
  [ "$differ" -le $(( 6 * 24 * 24 )) ] || fail "the board at x $x differs between the two screens ($differ pixels)"
done
# Not the same two boards as when the match began: it was played.
for x in 76 416; do
  played=$(region_distance "$SHOTS/network-playing-host.png" "$x" 96 144 288 "$SHOTS/network-start.png")
  below 0.02 "$played" || fail "the board at x $x looks as it did at the start (distance $played)"
done
# The joiner stopped alone holds the host up once its 12 guessed ticks are
# played: the host says it is waiting; the strip is the same backdrop on the
# joiner's screen, which was not waiting.
kill -STOP "$JOIN_PID"
sleep 1
screenshot network-held-host
on "$JOIN_DISPLAY" screenshot network-held-joiner
kill -CONT "$JOIN_PID"
waiting=$(region_distance "$SHOTS/network-held-host.png" 228 12 184 32 "$SHOTS/network-held-joiner.png")
below 0.02 "$waiting" || fail "the held-up host showed no waiting marker (distance $waiting)"

# F3 shows the network's figures in the strip at the bottom of the host's
# screen, white letters over a shaded box; the joiner's shows the backdrop.
key F3
figures_shown() {
  screenshot network-figures-host
  on "$JOIN_DISPLAY" screenshot network-figures-joiner
  below 0.02 "$(region_distance "$SHOTS/network-figures-host.png" 140 440 360 32 "$SHOTS/network-figures-joiner.png")" &&
    below 0.02 "$(region_share "$SHOTS/network-figures-host.png" 360x32+140+440 "r>0.7&&g>0.7&&b>0.7")"
}
wait_until 10 figures_shown || fail "F3 showed no figures on the host's screen"

# Both hard-drop every pair until a board fills, round after round (the
# presses begin each next round too), until one has won two: both screens
# show the results.
both_results() { results_shown && on "$JOIN_DISPLAY" results_shown; }
# The pointers out of the way, where the results would light what they lie on.
xdotool mousemove 630 470
on "$JOIN_DISPLAY" xdotool mousemove 630 470
deadline=$(( $(date +%s) + 150 ))
until both_results; do
  [ "$(date +%s)" -lt "$deadline" ] || no_match "the results did not show on both screens"
  key Shift_R
  on "$JOIN_DISPLAY" key Shift_R
  sleep 0.2
done
sleep 1
screenshot network-results-host
on "$JOIN_DISPLAY" screenshot network-results-joiner
# The line under the choices, where the other player's word shows.
note_shown() {
  below 0.005 "$(region_share "$SHOTS/network-$1.png" 480x20+80+428 "r+g+b>1.5")"
}
for side in host joiner; do
  note_shown results-$side && fail "the $side's results say something of the other player before anyone chose"
done
# The joiner wants a rematch: its screen says it waits, the host's that
# the rematch is wanted; neither begins it yet.
on "$JOIN_DISPLAY" key Return
sleep 2
screenshot network-rematch-wanted-host
on "$JOIN_DISPLAY" screenshot network-rematch-waiting-joiner
note_shown rematch-wanted-host || fail "the host was not told the joiner wants a rematch"
note_shown rematch-waiting-joiner || fail "the joiner did not say it waits for the host"
both_results || no_match "a rematch began with only the joiner wanting it"
# The host wants it too: the rematch begins on both screens.
key Return
wait_until 30 you_over 76 || no_match "the host's rematch never began"
on "$JOIN_DISPLAY" wait_until 30 you_over 416 || no_match "the joiner's rematch never began"
screenshot network-rematch

# The joiner leaves the rematch: Escape asks, a second Escape leaves.
on "$JOIN_DISPLAY" key Escape
sleep 0.5
on "$JOIN_DISPLAY" key Escape
wait_until 10 grep -q "The other player left the match." "$SCRATCH/host.err" ||
  fail "the host never said the other player left: $(cat "$SCRATCH/host.err")"
screenshot network-left
message=$(region_share "$SHOTS/network-left.png" 560x128+40+176 "r+g+b>1.5")
below 0.005 "$message" || fail "no message over the host's boards"
wait_for_menu 20
on "$JOIN_DISPLAY" wait_for_menu 20
screenshot network-menu

# Each side kept both matches, and each file replays to the same boards:
# the match won to the very hash it ended with. The rematch, left in its
# first round, stores no hash: it plays, but is not verified.
for folder in "$GAME_DIR" "$JOIN_DIR"; do
  replays=("$folder"/Configuration/Replays/*_network.sqreplay)
  [ "${#replays[@]}" -eq 2 ] && [ -f "${replays[1]}" ] || fail "not two network replays in $folder: ${replays[*]}"
  "$MATCH" --replay "${replays[0]}" --verify >"$SCRATCH/verify.txt" 2>&1 ||
    fail "the match won in $folder does not verify: $(cat "$SCRATCH/verify.txt")"
  grep -Eq "^rounds won (2 [01]|[01] 2)$" "$SCRATCH/verify.txt" || fail "the match won in $folder has no tally of first to two"
  "$MATCH" --replay "${replays[1]}" --verify >"$SCRATCH/verify.txt" 2>&1 ||
    grep -q "not verified: no round ends in the file" "$SCRATCH/verify.txt" ||
    fail "the rematch in $folder does not verify: $(cat "$SCRATCH/verify.txt")"
  grep -q "^round 1 ticks [1-9]" "$SCRATCH/verify.txt" || fail "the rematch in $folder did not play: $(cat "$SCRATCH/verify.txt")"
done

kill -0 "$GAME_PID" 2>/dev/null && kill -0 "$JOIN_PID" 2>/dev/null || fail "a game ended with the match"
echo "PASS"
