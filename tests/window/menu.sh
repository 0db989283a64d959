#!/usr/bin/env bash
# The start menu's catching game over a minute: candies burst at the bottom
# of the margins and their pieces fly over the artwork, yet the artwork's
# bottom corners still show the menu picture afterwards, with no holes.
set -u
. "$(dirname "$0")/lib.bash"
# The minute left alone would start the demo after half of it.
export SUGARQUAKE_DEMO_IDLE=3600

# How far region W x H + X + Y of screenshot $1 is from the same region of
# picture $2, both with the menu buttons blacked out (the game dims them), as
# a normalized root mean square error.
masked_distance() {
  local crop="$3x$4+$5+$6" picture
  for picture in a b; do
    local source="$1"
    [ "$picture" = b ] && source="$2"
    convert "$source" -crop "$crop" +repage \( "$DATA/PICT_3020.png" -crop "$crop" +repage \) \
      -compose Multiply -composite "$SHOTS/menu-$picture.png" || return
  done
  compare -metric RMSE "$SHOTS/menu-a.png" "$SHOTS/menu-b.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

start_display
start_game
wait_for_window

# Clicks under the logo move through the opening screens and choose
# nothing once the menu is up; the menu is there when its logo is.
menu_up=""
for _ in $(seq 60); do
  screenshot menu-waiting
  d=$(masked_distance "$SHOTS/menu-waiting.png" "$DATA/PICT_302.png" 372 130 134 0)
  if below "$d" 0.03; then
    menu_up=yes
    break
  fi
  # The screens act on a press the game sees held, not on a quick click.
  xdotool mousemove 320 145 mousedown 1
  sleep 0.3
  xdotool mouseup 1
  sleep 1.2
done
[ -n "$menu_up" ] || fail "the start menu never showed (logo distance ${d:-none})"
screenshot menu-open

# A minute of candies falling and bursting with the mouse under the logo, where
# it catches none.
for _ in $(seq 12); do
  sleep 5
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended in the menu"
done

# Pieces in flight come and go; holes stay. The median of a few screenshots
# keeps only what stays.
shots=()
for k in $(seq 9); do
  screenshot "menu-late-$k"
  shots+=("$SHOTS/menu-late-$k.png")
  sleep 0.3
done
convert "${shots[@]}" -evaluate-sequence median "$SHOTS/menu-after-a-minute.png"

left=$(masked_distance "$SHOTS/menu-after-a-minute.png" "$DATA/PICT_302.png" 64 95 134 385)
right=$(masked_distance "$SHOTS/menu-after-a-minute.png" "$DATA/PICT_302.png" 62 95 445 385)
below "$left" 0.03 || fail "the bottom left corner of the artwork is $left from the menu picture"
below "$right" 0.03 || fail "the bottom right corner of the artwork is $right from the menu picture"

# Leaving the menu plays the quit credits; the other tests see to those.
echo "PASS (corners $left and $right from the menu picture)"
