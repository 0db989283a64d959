#!/usr/bin/env bash
# Runs the built game, each case on its own Xvfb display, on damaged copies of
# its data and configuration folders, all cases at once. A fatal case must
# show its message box, close when the box is answered and end with status 1;
# a quiet case must carry on, end on a quit request with status 0 and keep the
# preferences as the case says. None may crash, hang, or lose the records
# that were there before.
# $1: the game's executable, beside which its Sugarquake-Data folder lies.
set -u
GAME="$1"
DATA="$(cd "$(dirname "$GAME")" && pwd)/Sugarquake-Data"
WORK=$(mktemp -d /tmp/sugarquake-damaged-XXXXXX)
chmod 755 "$WORK"
XVFB_PIDS=()
cleanup() {
  for pid in "${XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  chmod -R u+rwx "$WORK" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# The preferences every case starts with: key set 0 bound to J, L, K and I,
# which no default has, so a file that was rewritten from defaults shows.
hex_le() { printf '%02X%02X%02X%02X' $(( $1 & 255 )) $(( $1 >> 8 & 255 )) $(( $1 >> 16 & 255 )) $(( $1 >> 24 & 255 )); }
KEYS_LINE="keys: $(hex_le 106)$(hex_le 108)$(hex_le 107)$(hex_le 105)$(hex_le 97)$(hex_le 100)$(hex_le 120)$(hex_le 115)"
DEFAULT_KEYS_LINE="keys: $(hex_le 276)$(hex_le 275)$(hex_le 274)$(hex_le 273)$(hex_le 97)$(hex_le 100)$(hex_le 120)$(hex_le 115)"

# Root reads and writes through any permission bits, so every case runs the
# game as nobody.
as_player() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    "$@"
  fi
}

# A display of its own for case $1, its number in the case's "display" file.
start_display() {
  local dir="$WORK/$1" size="${2:-640x480x16}"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3> "$dir/display" >/dev/null 2>&1 &
  XVFB_PIDS+=($!)
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  echo ":$(head -n 1 "$dir/display")" > "$dir/display"
}

# A private copy of the game with whole data and configuration folders.
make_install() {
  local dir="$WORK/$1"
  mkdir -p "$dir/Configuration"
  cp "$GAME" "$dir/sugarquake"
  # Followed, never copied, should the data folder be a link: the damage is done to the copy.
  cp -rL "$DATA" "$dir/Sugarquake-Data"
  printf '%s\n' "$KEYS_LINE" > "$dir/Configuration/Preferences.ini"
  chmod -R a+rX "$dir"
  chmod a+w "$dir/Configuration" "$dir/Configuration/Preferences.ini"
  cp "$dir/Configuration/Preferences.ini" "$dir/prefs-before"
}

# Starts the game of case $1 (from the install of case $2, by default its own).
launch() {
  local dir="$WORK/$1" install="$WORK/${2:-$1}" audio=dummy
  [ "$1" = no-audio-device ] && audio=no-such-device
  ( cd "$install" && DISPLAY=$(cat "$dir/display") SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=$audio \
      as_player ./sugarquake > "$dir/stdout" 2> "$dir/stderr" ) &
  echo $! > "$dir/pid"
}

on_display() { DISPLAY=$(cat "$WORK/$1/display") "${@:2}"; }

# Every wait shares one deadline, so a game that hangs in every case fails
# in minutes, not in the sum of every case's wait.
DEADLINE=$(( $(date +%s) + 120 ))
seconds_left() {
  local left=$(( DEADLINE - $(date +%s) ))
  echo $(( left > 1 ? left : 1 ))
}

# Waits, at most until the deadline, for a window named $2 on the display of
# case $1. Each look is a search of its own: one that fails (a window
# destroyed while it is read) does not end the wait.
wait_for_window() {
  while ! on_display "$1" xdotool search --limit 1 --name "$2" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$DEADLINE" ] || return 1
    sleep 0.25
  done
}

# Waits for the message box of fatal case $1. All the games load at once, and
# on a busy machine the last to fail may do so near the shared deadline: the
# box gets its own 30 seconds from the moment the game has said its message,
# while the game lives (within a last bound of ten minutes).
wait_for_box() {
  local dir="$WORK/$1" pid said="" last=$(( $(date +%s) + 600 ))
  pid=$(cat "$dir/pid")
  while :; do
    on_display "$1" xdotool search --limit 1 --name '^Sugarquake$' >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    if [ -z "$said" ] && grep -qF "critical error" "$dir/stderr"; then said=$(( $(date +%s) + 30 )); fi
    [ "$(date +%s)" -lt "${said:-$last}" ] && [ "$(date +%s)" -lt "$last" ] || return 1
    sleep 0.25
  done
}

CASES=(missing-picture missing-next-window missing-score-strip missing-score-mask short-score-strip
       truncated-picture few-markers missing-sample adpcm-sample missing-data-folder
       small-screen missing-module corrupt-module endless-module
       unreadable-config readonly-config random-prefs unreadable-prefs readonly-prefs symlinked-prefs stale-temporary
       no-audio-device second-copy)
# DAMAGED_CASES="a b ..." runs those cases alone (the second copy needs random-prefs).
[ -n "${DAMAGED_CASES:-}" ] && read -r -a CASES <<< "$DAMAGED_CASES"
has_case() { [[ " ${CASES[*]} " == *" $1 "* ]]; }

# What each case damages.
damage() {
  local dir="$WORK/$1" data="$WORK/$1/Sugarquake-Data"
  case "$1" in
    missing-picture) rm "$data/PICT_200.png" ;;
    missing-next-window) rm "$data/PICT_1002.png" ;;
    missing-score-strip) rm "$data/PICT_203.png" ;;
    missing-score-mask) rm "$data/PICT_204.png" ;;
    short-score-strip) convert "$DATA/PICT_203.png" -crop 300x32+0+0 +repage "$data/PICT_203.png" ;;
    truncated-picture) head -c 4000 "$DATA/PICT_1000.png" > "$data/PICT_1000.png" ;;
    few-markers) convert "$DATA/PICT_254.png" -crop 50%x100%+0+0 +repage "$data/PICT_254.png" ;;
    missing-sample) rm "$data/snd_133.wav" ;;
    # IMA ADPCM with a block align of 0, which SDL's own reader divides by.
    adpcm-sample) printf 'RIFF\x30\x00\x00\x00WAVEfmt \x14\x00\x00\x00\x11\x00\x01\x00\x22\x56\x00\x00\x5c\x2b\x00\x00\x00\x00\x04\x00\x02\x00\xf9\x03data\x08\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08' > "$data/snd_133.wav" ;;
    missing-data-folder) rm -r "$data" ;;
    missing-module) rm "$data/mod_140" ;;
    corrupt-module) head -c 3000 /dev/urandom > "$data/mod_141" ;;
    endless-module) rm "$data/mod_140"; ln -s /dev/zero "$data/mod_140" ;;
    unreadable-config) chmod 000 "$dir/Configuration" ;;
    readonly-config) chmod 555 "$dir/Configuration"; chmod 444 "$dir/Configuration/Preferences.ini" ;;
    random-prefs) head -c 5000 /dev/urandom > "$dir/Configuration/Preferences.ini"
                  cp "$dir/Configuration/Preferences.ini" "$dir/prefs-before" ;;
    unreadable-prefs) chmod 000 "$dir/Configuration/Preferences.ini" ;;
    # The folder stays writable: only the file says it is not to be changed.
    readonly-prefs) chmod 444 "$dir/Configuration/Preferences.ini" ;;
    symlinked-prefs) mkdir -m 777 "$dir/Elsewhere"
                     mv "$dir/Configuration/Preferences.ini" "$dir/Elsewhere/Preferences.ini"
                     ln -s ../Elsewhere/Preferences.ini "$dir/Configuration/Preferences.ini" ;;
    # Left behind by someone else's copy of the game, and not ours to write.
    stale-temporary) mkdir -m 700 "$dir/Configuration/Preferences.ini.new" ;;
  esac
}

# The fatal message a case must end in; empty for the quiet ones.
expected_message() {
  case "$1" in
    missing-picture) echo "Picture 200 (PICT_200) is missing or corrupt" ;;
    missing-next-window) echo "Picture 1002 (PICT_1002) is missing or corrupt" ;;
    missing-score-strip) echo "Picture 203 (PICT_203) is missing or corrupt" ;;
    missing-score-mask) echo "Picture 204 (PICT_204) is missing or corrupt" ;;
    short-score-strip) echo "Picture 203 (PICT_203) is smaller than 656 x 32" ;;
    truncated-picture) echo "Picture 1000 (PICT_1000) is missing or corrupt" ;;
    few-markers) echo "LoadFont: files are missing or corrupt (PICT_254)" ;;
    missing-sample|adpcm-sample) echo "InitSound: files are missing" ;;
    missing-data-folder) echo "Sugarquake-Data is missing: looked in $WORK/$1/Sugarquake-Data/" ;;
    *) echo "" ;;
  esac
}

# How the player answers the box: the keys it must close on, in turn.
answer_key() {
  case "$1" in
    missing-picture|missing-score-strip|adpcm-sample) echo Escape ;;
    *) echo Return ;;
  esac
}

for c in "${CASES[@]}"; do
  if [ "$c" = second-copy ]; then
    mkdir -p "$WORK/$c"
  else
    make_install "$c"
    damage "$c"
  fi
  if [ "$c" = small-screen ]; then start_display "$c" 320x240x16; else start_display "$c"; fi
done

for c in "${CASES[@]}"; do
  [ "$c" = second-copy ] || launch "$c"
done

failures=0
fail() { echo "FAIL $1: $2"; failures=$(( failures + 1 )); }

# The second copy plays on the first quiet install once that one is up.
if has_case second-copy; then
  wait_for_window random-prefs "Tavik's Sugarquake!" || fail random-prefs "the game window never appeared"
  launch second-copy random-prefs
fi

# Fatal cases: the box must come up, and answering it must end the game.
for c in "${CASES[@]}"; do
  [ -n "$(expected_message "$c")" ] || continue
  if wait_for_box "$c"; then
    sleep 0.5
    on_display "$c" xdotool key "$(answer_key "$c")"
  else
    fail "$c" "no message box: $(head -n 3 "$WORK/$c/stderr")"
  fi
done

# Quiet cases: a quit request (SIGTERM) as soon as the window is up, in the
# middle of loading.
for c in "${CASES[@]}"; do
  [ -z "$(expected_message "$c")" ] || continue
  [ "$c" = random-prefs ] && continue
  wait_for_window "$c" "Tavik's Sugarquake!" || fail "$c" "the game window never appeared"
  pkill -TERM -P "$(cat "$WORK/$c/pid")" 2>/dev/null
done

# The first copy quits first and saves; a file put in its place afterwards
# must outlive the second copy's quit.
finish() {
  local c="$1" pid
  pid=$(cat "$WORK/$c/pid")
  local until=${FINISH_BY:-$(( $(date +%s) + 30 ))}
  while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$until" ]; do sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    pkill -KILL -P "$pid"
    fail "$c" "still running 30 seconds after the quit request or the answer"
    wait "$pid"
    return 1
  fi
  wait "$pid"
  echo $? > "$WORK/$c/status"
}
if has_case random-prefs; then
  pkill -TERM -P "$(cat "$WORK/random-prefs/pid")" 2>/dev/null
  finish random-prefs
  cp "$WORK/random-prefs/Configuration/Preferences.ini" "$WORK/random-prefs/prefs-saved"
  printf 'the first copy saved, then the player wrote this\n' > "$WORK/random-prefs/Configuration/Preferences.ini"
fi
if has_case second-copy; then
  cp "$WORK/random-prefs/Configuration/Preferences.ini" "$WORK/second-copy/prefs-before"
  pkill -TERM -P "$(cat "$WORK/second-copy/pid")" 2>/dev/null
fi

# Every game has had its answer or its quit request by now.
FINISH_BY=$(( $(date +%s) + 30 ))
for c in "${CASES[@]}"; do
  dir="$WORK/$c"
  [ "$c" = random-prefs ] || finish "$c" || continue
  status=$(cat "$dir/status")
  message=$(expected_message "$c")
  grep -qE 'runtime error|AddressSanitizer|Segmentation' "$dir/stderr" && fail "$c" "$(head -n 3 "$dir/stderr")"
  if [ -n "$message" ]; then
    [ "$status" -eq 1 ] || fail "$c" "a fatal error ended with status $status"
    grep -qF "Sorry, a critical error has occurred" "$dir/stderr" && grep -qF "    $message" "$dir/stderr" \
      || fail "$c" "expected \"$message\", got: $(head -n 3 "$dir/stderr")"
  else
    [ "$status" -eq 0 ] || fail "$c" "exit status $status"
    grep -q "critical error" "$dir/stderr" && fail "$c" "a quiet case ended in: $(tail -n 1 "$dir/stderr")"
  fi

  chmod -R u+rwx "$dir/Configuration" 2>/dev/null
  prefs="$dir/Configuration/Preferences.ini"
  case "$c" in
    second-copy)
      prefs="$WORK/random-prefs/Configuration/Preferences.ini"
      cmp -s "$prefs" "$dir/prefs-before" || fail "$c" "the second copy wrote the preferences file"
      grep -q "another copy" "$dir/stderr" || fail "$c" "the second copy did not say it keeps no records" ;;
    unreadable-config|readonly-config|unreadable-prefs|readonly-prefs)
      cmp -s "$prefs" "$dir/prefs-before" || fail "$c" "the preferences file changed"
      [ "$(ls -A "$dir/Configuration" | wc -l)" -eq 1 ] || fail "$c" "a half-written file was left behind" ;;
    random-prefs)
      # Nothing in random bytes is a key binding: the defaults are saved whole.
      grep -qaF "$DEFAULT_KEYS_LINE" "$WORK/$c/prefs-saved" || fail "$c" "the defaults were not saved over the random bytes"
      [ "$(grep -ac '^high: ' "$WORK/$c/prefs-saved")" -eq 1 ] || fail "$c" "the saved file has no hall of fame line" ;;
    symlinked-prefs)
      [ -L "$prefs" ] || fail "$c" "the link was replaced by a plain file"
      grep -qaF "$KEYS_LINE" "$dir/Elsewhere/Preferences.ini" && grep -qa '^high: ' "$dir/Elsewhere/Preferences.ini" \
        || fail "$c" "the file the link names was not saved" ;;
    stale-temporary)
      grep -qa '^high: ' "$prefs" || fail "$c" "a stale temporary file blocked the save" ;;
    no-audio-device)
      grep -qaF "mod: 01" "$prefs" && grep -qaF "sfx: 01" "$prefs" || fail "$c" "a missing device turned the switches off for good" ;;
    *)
      # The fatal cases never write; the quiet ones write the same bindings back.
      grep -qaF "$KEYS_LINE" "$prefs" || fail "$c" "the preferences file lost its key bindings" ;;
  esac
  [ $failures -eq 0 ] && echo "ok $c"
done

[ $failures -eq 0 ] && echo "PASS" || exit 1
