# Helpers for tests that run the built game in a real window under Xvfb.
# Sourced by the test scripts; $1 of the script is the game's executable.
#
# The game never runs from the build folder itself, where ./run.sh plays and
# keeps the player's preferences and records: sourcing this file makes a
# private copy in a temporary folder (the executable, a link to the data, no
# Configuration until the game makes its own) and points HOME and
# XDG_CONFIG_HOME there too. The copy goes when the script ends.
#
#   BUILD_DIR   the build folder the executable came from (read only)
#   GAME_DIR    the private copy's folder; GAME its executable
#   DATA        the data folder (through the copy's link)
#   SHOTS       where screenshots go: the build folder's screenshots/, kept
#   SCRATCH     a private folder for intermediate pictures
#
#   start_display [WxHxD]   starts Xvfb on the first free display number (the
#                           server claims it itself, so tests started at once
#                           never share one) and exports DISPLAY; default
#                           screen 640x480x16
#   with_preferences LINE...
#                           gives the copy a Configuration folder holding
#                           these preferences lines, before the game starts
#   start_game [ARG...]     starts the copy from its own folder, with the
#                           command-line arguments given; sets GAME_PID
#   wait_for_window         waits for the game window; sets WINDOW
#   screenshot NAME         the whole screen into $SHOTS/NAME.png
#   region_distance FILE X Y W H FILE2
#                           how far a region of one picture file is from the
#                           same region of another (normalized RMS error)
#   changed_pixels A B WxH+X+Y
#                           pixels that differ between screenshots A and B
#   below A B               true when the number A is less than B
#   wait_until SECONDS COMMAND...
#                           runs COMMAND every quarter second until it
#                           succeeds; false once SECONDS have passed
#   showing_picture PICTURE LIMIT [X Y W H]
#                           true when the screen (or that region of it) is
#                           within LIMIT of PICTURE: a data picture's number
#                           or a 640 x 480 picture file; DISTANCE keeps the
#                           distance measured
#   wait_for_picture PICTURE SECONDS LIMIT [X Y W H]
#                           waits for showing_picture, or fails
#   wait_for_menu SECONDS   waits for the start menu: its title picture,
#                           whose logo nothing covers
#   click_until_menu SECONDS
#                           clicks where no menu item is until the start menu
#                           shows (through opening screens, credits, fades)
#   wait_for_change NAME WxH+X+Y SECONDS
#                           waits for the screen to differ from screenshot
#                           NAME in that region, or fails
#   pause_game NAME         presses Escape (again, should the game not have
#                           seen it) until the pause dialog is open: a box
#                           over the middle and nothing moving around it
#   BOARDS                  a picture file of the first stage's empty board
#                           in both board windows
#   boards_hidden, boards_shown
#                           true when the top strips of both board windows
#                           (above the dialog box) show the first stage's
#                           backdrop, or a board with or without candies
#   click X Y               moves there, then presses and releases the first
#                           button, held past one of the game's polls
#   key KEY [SECONDS]       presses and releases a key, held 0.1 s by default:
#                           six ticks, past a late poll and well inside the
#                           game's 12-tick repeat
#   wait_for_exit SECONDS   waits for the game to end; sets EXIT_STATUS
#   fail MESSAGE            ends the test with a failure
#   free_port               a UDP port nothing on this machine listens on

GAME_SOURCE="$1"
BUILD_DIR="$(cd "$(dirname "$GAME_SOURCE")" && pwd)"
SHOTS="$BUILD_DIR/screenshots"
mkdir -p "$SHOTS"

fail() { echo "FAIL: $*" >&2; exit 1; }

GAME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/sugarquake-window-XXXXXX") || fail "no temporary folder"
SCRATCH="$GAME_DIR/scratch"
mkdir -p "$SCRATCH" "$GAME_DIR/home"
cp "$GAME_SOURCE" "$GAME_DIR/sugarquake" || fail "could not copy the game"
ln -s "$BUILD_DIR/Sugarquake-Data" "$GAME_DIR/Sugarquake-Data"
GAME="$GAME_DIR/sugarquake"
DATA="$GAME_DIR/Sugarquake-Data"
export HOME="$GAME_DIR/home" XDG_CONFIG_HOME="$GAME_DIR/home/.config"

BOARDS="$SCRATCH/boards.png"
convert -size 640x480 xc:black "$DATA/PICT_1000.png" -geometry +76+96 -composite \
  "$DATA/PICT_1000.png" -geometry +416+96 -composite "$BOARDS" || fail "no board picture in the data"

stop_all() {
  [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$GAME_DIR"
  true
}
trap stop_all EXIT

start_display() {
  local geometry="${1:-640x480x16}" number=""
  # -displayfd: the server takes the first display whose socket it can
  # claim and writes the number once it accepts clients. -noreset: an X
  # server resets when its last client leaves, and SDL opens and closes a
  # probe connection just before its real one.
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset 3>"$SCRATCH/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    number=$(sed -n '1s/^\([0-9][0-9]*\)$/\1/p' "$SCRATCH/display")
    [ -n "$number" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb ended before it took a display"
    sleep 0.1
  done
  [ -n "$number" ] || fail "Xvfb took no display within ten seconds"
  export DISPLAY=":$number"
  wait_until 10 xdotool getmouselocation || fail "display $DISPLAY does not answer"
}

free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    ss -Huln "sport = :$port" 2>/dev/null | grep -q . || { echo "$port"; return; }
  done
}

with_preferences() {
  mkdir -p "$GAME_DIR/Configuration"
  printf '%s\n' "$@" > "$GAME_DIR/Configuration/Preferences.ini"
}

start_game() {
  (cd "$GAME_DIR" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$GAME" "$@") &
  GAME_PID=$!
}

# The splash shows for about six seconds first; a busy machine adds to that.
wait_for_window() {
  WINDOW=$(timeout 60 xdotool search --sync --limit 1 --name "Tavik's Sugarquake!" 2>/dev/null | head -n 1)
  [ -n "$WINDOW" ] || fail "the game window never appeared"
}

screenshot() {
  xwd -root -silent | convert xwd:- "$SHOTS/$1.png" || fail "screenshot $1"
}

region_distance() {
  convert "$1" -crop "$4x$5+$2+$3" +repage "$SCRATCH/crop-a.png" &&
    convert "$6" -crop "$4x$5+$2+$3" +repage "$SCRATCH/crop-b.png" &&
    echo "$(compare -metric RMSE "$SCRATCH/crop-a.png" "$SCRATCH/crop-b.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')"
}

changed_pixels() {
  convert "$SHOTS/$1.png" -crop "$3" +repage "$SCRATCH/crop-a.png"
  convert "$SHOTS/$2.png" -crop "$3" +repage "$SCRATCH/crop-b.png"
  compare -metric AE "$SCRATCH/crop-a.png" "$SCRATCH/crop-b.png" null: 2>&1 | cut -d' ' -f1
}

below() { [ -n "$1" ] && awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

wait_until() {
  local deadline=$(( $(date +%s) + $1 ))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.25
  done
}

showing_picture() {
  local picture="$1"
  [ -f "$picture" ] || picture="$DATA/PICT_$1.png"
  xwd -root -silent | convert xwd:- "$SCRATCH/now.png" || return 1
  DISTANCE=$(region_distance "$SCRATCH/now.png" "${3:-0}" "${4:-0}" "${5:-640}" "${6:-480}" "$picture")
  below "$DISTANCE" "$2"
}

not_showing_picture() { ! showing_picture "$@"; }

wait_for_picture() {
  local picture="$1" seconds="$2" limit="$3"
  shift 3
  DISTANCE=""
  local deadline=$(( $(date +%s) + seconds ))
  until showing_picture "$picture" "$limit" "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "picture $picture never showed (last distance ${DISTANCE:-none})"
    sleep 0.25
  done
}

wait_for_menu() {
  wait_for_picture 302 "$1" 0.05 185 0 280 140
}

click_until_menu() {
  local deadline=$(( $(date +%s) + $1 ))
  until showing_picture 302 0.05 185 0 280 140; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the start menu never showed (last distance ${DISTANCE:-none})"
    click 600 20
    sleep 0.5
  done
}

wait_for_change() {
  local deadline=$(( $(date +%s) + $3 ))
  until screenshot "$1-changed" && [ "$(changed_pixels "$1" "$1-changed" "$2")" -gt 0 ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "nothing changed in $2 after $1"
    sleep 0.25
  done
}

# The dialog box covers 480 x 240 at 80, 120; these strips lie around it.
AROUND_BOX=(640x120+0+0 640x120+0+360 80x240+0+120 80x240+560+120)

paused_since() {
  local strip
  screenshot "$2-a" && sleep 0.5 && screenshot "$2"
  [ "$(changed_pixels "$1" "$2" 480x240+80+120)" -gt 10000 ] || return 1
  for strip in "${AROUND_BOX[@]}"; do
    [ "$(changed_pixels "$2-a" "$2" "$strip")" -eq 0 ] || return 1
  done
}

pause_game() {
  local deadline=$(( $(date +%s) + 30 ))
  screenshot "$1-before"
  key Escape 0.3
  until wait_until 5 paused_since "$1-before" "$1"; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the pause dialog never opened for $1"
    key Escape 0.3
  done
}

BOARD_STRIPS=("76 96 144 24" "416 96 144 24")

boards_hidden() {
  local strip
  for strip in "${BOARD_STRIPS[@]}"; do
    showing_picture 1001 0.05 $strip || return 1
  done
}

boards_shown() {
  local strip
  for strip in "${BOARD_STRIPS[@]}"; do
    showing_picture 1001 0.3 $strip && return 1
    [ -n "$DISTANCE" ] || return 1
  done
}

# One xdotool process for press and release, so a slow start of a second
# process cannot stretch the hold.
click() {
  xdotool mousemove "$1" "$2" sleep 0.1 mousedown 1 sleep 0.25 mouseup 1
}

key() {
  xdotool keydown "$1" sleep "${2:-0.1}" keyup "$1"
}

wait_for_exit() {
  local deadline=$(( $(date +%s) + $1 ))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "the game did not end within $1 seconds"
    sleep 0.1
  done
  wait "$GAME_PID"
  EXIT_STATUS=$?
  GAME_PID=""
}

# The results screen after a match: its panel's flat dark blue along the
# top and down the left edge, where nothing is written. The same blue lies under the tally
# between two players' boards and under a round's banner. panel_at X Y W H
# is true when that region of the screen is flat and of that blue; DISTANCE
# keeps its spread and mean colour. RESULTS_MENU is where the results' Menu
# choice lies, to be clicked.
panel_at() {
  xwd -root -silent > "$SCRATCH/panel.xwd"
  panel_in "xwd:$SCRATCH/panel.xwd" "$@"
}
# The same in a picture taken earlier: panel_in PICTURE X Y W H.
panel_in() {
  DISTANCE=$(convert "$1" -crop "$4x$5+$2+$3" +repage \
    -format '%[fx:standard_deviation] %[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:)
  awk -v m="$DISTANCE" 'BEGIN { split(m, v, " "); exit !(v[1] < 0.01 && v[2] < 0.15 && v[4] > 0.2 && v[4] < 0.32) }'
}
RESULTS_MENU=(470 408)
results_shown() { panel_at 52 26 536 6 && panel_at 52 26 28 400; }
wait_for_results() {
  wait_until "$1" results_shown || fail "no results screen ${2:-} (spread and colour ${DISTANCE:-none})"
}
