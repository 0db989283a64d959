# Helpers for tests that run the built game in a real window under Xvfb.
# Sourced by the test scripts; $1 of the script is the game's executable.

GAME="$1"
GAME_DIR="$(cd "$(dirname "$GAME")" && pwd)"
SHOTS="$GAME_DIR/screenshots"
mkdir -p "$SHOTS"

fail() { echo "FAIL: $*" >&2; exit 1; }

# $1: the screen's WIDTHxHEIGHTxDEPTH, 640x480x16 unless given.
start_display() {
  local geometry="${1:-640x480x16}"
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ]; then
      # -noreset: an X server resets when its last client leaves, and SDL
      # opens and closes a probe connection just before its real one.
      Xvfb ":$n" -screen 0 "$geometry" -nolisten tcp -noreset >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do
        xdotool getmouselocation >/dev/null 2>&1 && break
        sleep 0.1
      done
      trap stop_all EXIT
      return 0
    fi
  done
  fail "no free X display number"
}

stop_all() {
  [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  [ -n "${PRIVATE_COPY:-}" ] && rm -rf "$PRIVATE_COPY"
  true
}

# Moves the game to a private copy in a temporary folder: the executable
# copied, the data linked, a Configuration folder of its own holding the
# preferences lines given as arguments, if any, and a home of its own, so
# neither the build folder's preferences nor the player's are ever touched.
use_private_copy() {
  PRIVATE_COPY=$(mktemp -d /tmp/sugarquake-window-XXXXXX)
  cp "$GAME" "$PRIVATE_COPY/sugarquake"
  ln -s "$GAME_DIR/Sugarquake-Data" "$PRIVATE_COPY/Sugarquake-Data"
  mkdir "$PRIVATE_COPY/Configuration"
  [ $# -gt 0 ] && printf '%s\n' "$@" > "$PRIVATE_COPY/Configuration/Preferences.ini"
  mkdir "$PRIVATE_COPY/home"
  export HOME="$PRIVATE_COPY/home" XDG_CONFIG_HOME="$PRIVATE_COPY/home/.config"
  GAME="$PRIVATE_COPY/sugarquake"
  GAME_DIR="$PRIVATE_COPY"
}

# Starts the game from its own folder, as run.sh does, with any arguments given.
start_game() {
  (cd "$GAME_DIR" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$GAME" "$@") &
  GAME_PID=$!
}

# Waits for the game's window (the splash shows for about six seconds first).
wait_for_window() {
  WINDOW=$(timeout 30 xdotool search --sync --limit 1 --name "Tavik's Sugarquake!" 2>/dev/null | head -n 1)
  [ -n "$WINDOW" ] || fail "the game window never appeared"
}

screenshot() {
  xwd -root -silent | convert xwd:- "$SHOTS/$1.png" || fail "screenshot $1"
}

# Waits up to $1 seconds for the game to end and sets EXIT_STATUS.
wait_for_exit() {
  for _ in $(seq $(( $1 * 10 ))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID"
      EXIT_STATUS=$?
      GAME_PID=""
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not end within $1 seconds"
}
