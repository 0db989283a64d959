#!/usr/bin/env bash
# The game installed into a temporary prefix and run as a player whose home is
# a temporary folder: it starts under Xvfb, reaches its start menu, and a quit
# writes ~/.config/sugarquake/Preferences.ini and nothing under the prefix.
# Then, headless: with neither HOME nor XDG_CONFIG_HOME the game plays and
# keeps nothing; with its data gone it names the places it looked in.
# $1: the build folder; $2, optional: a game installed already (as by its
# package, /usr/games/sugarquake), run in place of a temporary install.
set -u
BUILD="$(cd "$1" && pwd)"
# The window helpers; screenshots go to the build folder, not the prefix.
. "$(dirname "$0")/../window/lib.bash" "$BUILD/sugarquake"

start_display
WORK=$(mktemp -d /tmp/sugarquake-installed-XXXXXX)
# After start_display, whose own trap this one extends.
finish() {
  stop_all
  rm -rf "$WORK"
}
trap finish EXIT
PLAYER="$WORK/home"
mkdir -p "$PLAYER"
if [ $# -ge 2 ]; then
  INSTALLED="$2"
  PREFIX="$(cd "$(dirname "$INSTALLED")/.." && pwd)"
else
  PREFIX="$WORK/prefix"
  cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || fail "cmake --install: $(tail -n 3 "$WORK/install.log")"
  INSTALLED="$PREFIX/games/sugarquake"
fi
DATA="$PREFIX/share/games/sugarquake/Sugarquake-Data"
[ -x "$INSTALLED" ] || fail "no executable at $INSTALLED"
[ -f "$DATA/PICT_302.png" ] || fail "no data at $DATA"
[ -e "$PREFIX/games/Sugarquake-Data" ] && fail "data was installed beside the executable"

# Everything under the prefix, with sizes and times, to compare after the runs.
prefix_listing() { find "$PREFIX" -printf '%p %s %T@ %m\n' | sort; }
prefix_listing > "$WORK/prefix-before"

# How far the logo at the top of the screen is from the start menu's: no
# other screen shows it there, and no menu item nor the cursor covers it.
distance_to_menu() {
  xwd -root -silent | convert xwd:- -crop 290x70+180+10 +repage "$SHOTS/installed-logo.png" || fail "screenshot"
  convert "$DATA/PICT_302.png" -crop 290x70+180+10 +repage "$WORK/menu-logo.png"
  compare -metric RMSE "$SHOTS/installed-logo.png" "$WORK/menu-logo.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

# Started from the player's home, as a menu or a shell would, with only the
# variables a desktop session gives.
(cd "$PLAYER" && exec env -u XDG_CONFIG_HOME HOME="$PLAYER" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$INSTALLED") &
GAME_PID=$!
wait_for_window

# Through the opening screens to the start menu; presses on the menu's title
# area choose nothing.
deadline=$(( $(date +%s) + 180 ))
until d=$(distance_to_menu); [ -n "$d" ] && awk -v d="$d" 'BEGIN { exit !(d < 0.05) }'; do
  [ "$(date +%s)" -lt "$deadline" ] || fail "the start menu never showed (last distance ${d:-none})"
  kill -0 "$GAME_PID" 2>/dev/null || fail "the installed game ended before its menu"
  # Held a moment, so the game's once-a-tick look at the button sees it.
  xdotool mousemove 320 100 mousedown 1
  sleep 0.3
  xdotool mouseup 1
  sleep 0.7
done
screenshot installed-menu
echo "ok: the installed game shows its start menu"

# A window close at the menu ends the program at once, without the credits,
# and the preferences are written on the way out.
xdotool key --window "$WINDOW" alt+F4
wait_for_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4 at the start menu"

PREFS="$PLAYER/.config/sugarquake/Preferences.ini"
[ -f "$PREFS" ] || fail "the quit wrote no $PREFS ($(find "$PLAYER" | tr '\n' ' '))"
grep -qa '^keys: [0-9A-F]\{64\}$' "$PREFS" || fail "the preferences file has no key bindings line"
[ "$(stat -c %a "$PLAYER/.config/sugarquake")" = 700 ] || fail "the preferences folder is not private to the player"
echo "ok: a quit keeps the preferences in the player's configuration folder"

# Headless runs on SDL's dummy drivers, each asked to quit as a window close would.
run_headless() {
  local folder="$1"
  shift
  (cd "$folder" && exec env -u XDG_CONFIG_HOME -u HOME SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY= "$@" \
     >"$WORK/stdout" 2>"$WORK/stderr") &
  GAME_PID=$!
}

# Without any home the game plays and keeps nothing: it is still running once
# the splash's wait is over and loading has begun, and ends quietly when asked.
NOWHERE="$WORK/nowhere"
mkdir -p "$NOWHERE"
run_headless "$NOWHERE" "$INSTALLED"
sleep 10
kill -0 "$GAME_PID" 2>/dev/null || fail "without a home the game ended early: $(head -n 3 "$WORK/stderr")"
kill -TERM "$GAME_PID"
wait_for_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS without a home"
grep -q "critical error" "$WORK/stderr" && fail "without a home: $(tail -n 1 "$WORK/stderr")"
[ -z "$(ls -A "$NOWHERE")" ] || fail "without a home something was written where the game started: $(ls -A "$NOWHERE")"
echo "ok: without a home the game plays and keeps nothing"

prefix_listing > "$WORK/prefix-after"
diff -q "$WORK/prefix-before" "$WORK/prefix-after" >/dev/null \
  || fail "the runs wrote under the prefix: $(diff "$WORK/prefix-before" "$WORK/prefix-after" | head -n 5)"

# The executable alone, with no data beside it nor under its prefix.
mkdir -p "$WORK/lonely/games"
cp "$INSTALLED" "$WORK/lonely/games/sugarquake"
run_headless "$WORK" "$WORK/lonely/games/sugarquake"
wait_for_exit 20
[ "$EXIT_STATUS" -eq 1 ] || fail "exit status $EXIT_STATUS without data"
for place in "$WORK/lonely/games/Sugarquake-Data/" "$WORK/lonely/games/../share/games/sugarquake/Sugarquake-Data/"; do
  grep -qF "$place" "$WORK/stderr" || fail "the message without data does not name $place: $(cat "$WORK/stderr")"
done
echo "PASS"
