#!/usr/bin/env bash
# Runs the built game headless (SDL's dummy drivers) on damaged copies of its
# data and configuration folders, all cases at once. Each must end in its own
# fatal message or carry on quietly with defaults; none may crash, and none
# may lose the preferences file that was there before.
# $1: the game's executable, beside which its Sugarquake-Data folder lies.
set -u
GAME="$1"
DATA="$(cd "$(dirname "$GAME")" && pwd)/Sugarquake-Data"
WORK=$(mktemp -d /tmp/sugarquake-damaged-XXXXXX)
chmod 755 "$WORK"
trap 'chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT

# The preferences every case starts with: key set 0 bound to J, L, K and I,
# which no default has, so a file that was rewritten from defaults shows.
hex_le() { printf '%02X%02X%02X%02X' $(( $1 & 255 )) $(( $1 >> 8 & 255 )) $(( $1 >> 16 & 255 )) $(( $1 >> 24 & 255 )); }
KEYS_LINE="keys: $(hex_le 106)$(hex_le 108)$(hex_le 107)$(hex_le 105)$(hex_le 97)$(hex_le 100)$(hex_le 120)$(hex_le 115)"
DEFAULT_KEYS_LINE="keys: $(hex_le 276)$(hex_le 275)$(hex_le 274)$(hex_le 273)$(hex_le 97)$(hex_le 100)$(hex_le 120)$(hex_le 115)"

# Root reads and writes through any permission bits, so the cases about
# unreadable and read-only folders run the game as nobody instead.
as_player() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    "$@"
  fi
}

# A private copy of the game with whole data and configuration folders.
make_install() {
  local dir="$WORK/$1"
  mkdir -p "$dir/Configuration"
  cp "$GAME" "$dir/sugarquake"
  cp -r "$DATA" "$dir/Sugarquake-Data"
  printf '%s\n' "$KEYS_LINE" > "$dir/Configuration/Preferences.ini"
  chmod -R a+rX "$dir"
  chmod a+w "$dir/Configuration" "$dir/Configuration/Preferences.ini"
  cp "$dir/Configuration/Preferences.ini" "$dir/prefs-before"
}

# Starts the game of case $1; a quiet case is asked to quit, as a window
# close would, once the opening is under way.
launch() {
  local dir="$WORK/$1"
  ( cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY= \
      as_player ./sugarquake > "$dir/stdout" 2> "$dir/stderr" ) &
  echo $! > "$dir/pid"
}

CASES=(missing-picture truncated-picture few-markers missing-sample missing-module corrupt-module
       unreadable-config readonly-config random-prefs)

# What each case damages.
damage() {
  local dir="$WORK/$1" data="$WORK/$1/Sugarquake-Data"
  case "$1" in
    missing-picture) rm "$data/PICT_200.png" ;;
    truncated-picture) head -c 4000 "$DATA/PICT_1000.png" > "$data/PICT_1000.png" ;;
    few-markers) convert "$DATA/PICT_254.png" -crop 50%x100%+0+0 +repage "$data/PICT_254.png" ;;
    missing-sample) rm "$data/snd_133.wav" ;;
    missing-module) rm "$data/mod_140" ;;
    corrupt-module) head -c 3000 /dev/urandom > "$data/mod_141" ;;
    unreadable-config) chmod 000 "$dir/Configuration" ;;
    readonly-config) chmod 555 "$dir/Configuration"; chmod 444 "$dir/Configuration/Preferences.ini" ;;
    random-prefs) head -c 5000 /dev/urandom > "$dir/Configuration/Preferences.ini"
                  cp "$dir/Configuration/Preferences.ini" "$dir/prefs-before" ;;
  esac
}

# The fatal message a case must end in; empty for the quiet ones.
expected_message() {
  case "$1" in
    missing-picture) echo "Picture 200 (PICT_200) is missing or corrupt" ;;
    truncated-picture) echo "Picture 1000 (PICT_1000) is missing or corrupt" ;;
    few-markers) echo "LoadFont: files are missing or corrupt (PICT_254)" ;;
    missing-sample) echo "InitSound: files are missing" ;;
    *) echo "" ;;
  esac
}

for c in "${CASES[@]}"; do
  make_install "$c"
  damage "$c"
  launch "$c"
done

# The splash's fixed wait is six seconds; loading and the first opening
# screen follow. Quiet cases then get the quit request.
sleep 12
for c in "${CASES[@]}"; do
  [ -n "$(expected_message "$c")" ] && continue
  pkill -TERM -P "$(cat "$WORK/$c/pid")" 2>/dev/null
done

failures=0
fail() { echo "FAIL $1: $2"; failures=$(( failures + 1 )); }

for c in "${CASES[@]}"; do
  dir="$WORK/$c"
  pid=$(cat "$dir/pid")
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    pkill -KILL -P "$pid"
    fail "$c" "still running 30 seconds after the quit request"
    continue
  fi
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "$c" "exit status $status"
  grep -qE 'runtime error|AddressSanitizer|Segmentation' "$dir/stderr" && fail "$c" "$(head -n 3 "$dir/stderr")"

  message=$(expected_message "$c")
  if [ -n "$message" ]; then
    grep -qF "Sorry, a critical error has occurred" "$dir/stderr" && grep -qF "    $message" "$dir/stderr" \
      || fail "$c" "expected \"$message\", got: $(head -n 3 "$dir/stderr")"
  elif grep -q "critical error" "$dir/stderr"; then
    fail "$c" "a quiet case ended in: $(tail -n 1 "$dir/stderr")"
  fi

  chmod -R u+rwx "$dir/Configuration" 2>/dev/null
  prefs="$dir/Configuration/Preferences.ini"
  case "$c" in
    unreadable-config|readonly-config)
      cmp -s "$prefs" "$dir/prefs-before" || fail "$c" "the preferences file changed"
      ls "$dir/Configuration" | grep -q '\.new$' && fail "$c" "a half-written file was left behind" ;;
    random-prefs)
      # Nothing in random bytes is a key binding: the defaults are saved whole.
      grep -qaF "$DEFAULT_KEYS_LINE" "$prefs" || fail "$c" "the defaults were not saved over the random bytes"
      [ "$(grep -ac '^high: ' "$prefs")" -eq 1 ] || fail "$c" "the saved file has no hall of fame line" ;;
    *)
      # The fatal cases never write; the quiet ones write the same bindings back.
      grep -qaF "$KEYS_LINE" "$prefs" || fail "$c" "the preferences file lost its key bindings" ;;
  esac
  [ $failures -eq 0 ] && echo "ok $c"
done

[ $failures -eq 0 ] && echo "PASS" || exit 1
