#!/usr/bin/env bash
# What the installation gives desktops and Debian, checked by Debian's own
# validators: the desktop entry, the AppStream metadata, the icons at every
# size a theme asks for, and the manual page.
# $1: the build folder.
set -u
BUILD="$(cd "$1" && pwd)"
WORK=$(mktemp -d /tmp/sugarquake-metadata-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || fail "cmake --install: $(tail -n 3 "$WORK/install.log")"
SHARE="$PREFIX/share"

desktop="$SHARE/applications/sugarquake.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -qx 'Exec=sugarquake' "$desktop" || fail "the desktop entry does not start sugarquake"
grep -qx 'Categories=Game;BlocksGame;' "$desktop" || fail "the desktop entry is not filed under games"

metainfo="$SHARE/metainfo/sugarquake.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
grep -q '<launchable type="desktop-id">sugarquake.desktop</launchable>' "$metainfo" \
  || fail "the metadata does not point at the desktop entry"
# No placeholder is left: no home page is named unless one is given.
! grep -q '@\|example' "$metainfo" || fail "the metadata holds a placeholder: $(grep '@\|example' "$metainfo")"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "the metadata has no content rating"

# The icon the entry names, drawn at each size, square, with transparency.
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 32 48 64 128 256; do
  png="$SHARE/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size} pixel icon at $png"
  geometry=$(identify -format '%wx%h %[channels]' "$png")
  [ "$geometry" = "${size}x${size} srgba" ] || fail "the ${size} pixel icon is $geometry"
  # Its corners are see-through: the candy is round.
  corner=$(convert "$png" -format '%[fx:p{0,0}.a]' info:)
  [ "$corner" = 0 ] || fail "the ${size} pixel icon's corner is not transparent ($corner)"
done

page="$SHARE/man/man6/sugarquake.6.gz"
[ -f "$page" ] || fail "no manual page at $page"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$WORK/page.txt")
[ -z "$warnings" ] || fail "the manual page has roff warnings: $warnings"
for section in OPTIONS KEYS GAMEPADS REPLAYS "NETWORK PLAY" FILES; do
  grep -q "^$section" "$WORK/page.txt" || fail "the manual page has no $section section"
done
for option in --window --fullscreen --scale --replay --host --join --netcode --input-delay --help --version; do
  grep -q -- "$option" "$WORK/page.txt" || fail "the manual page does not document $option"
done
echo "PASS"
