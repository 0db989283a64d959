#!/usr/bin/env bash
# Fails on an #include that points up the layers. Each module may include
# only the modules listed for it (and itself, and system headers):
#   rules/    the board rules run alone: rules/ and the clock and rectangles of platform/
#   platform/ reports through hooks and includes nothing of the game
#   render/, audio/  may read the board state, never what calls them
#   control/  the keyboard and the computer steer through rules/; the key-settings dialog aside
set -euo pipefail
cd "$(dirname "$0")/../src"
# The wrong-way includes still being taken apart, one "file target" a line.
# Both ways are errors: a new one, and a listed one that is gone (strike it).
known=../scripts/include-exceptions.txt

allowed() {
    local file=$1 target=$2
    local module=${file%%/*} wanted=${target%%/*}
    [ "$module" = "$wanted" ] && return 0
    case "$module" in
    rules) [ "$target" = platform/MTypes.h ] || [ "$target" = platform/gameticks.h ] ;;
    platform) return 1 ;;
    render | audio) case "$wanted" in flow | present | control | shell) return 1 ;; esac ;;
    control)
        [ "$file" = control/keyselect.cpp ] && return 0
        case "$wanted" in rules | platform | prefs) return 0 ;; *) return 1 ;; esac ;;
    *) return 0 ;;
    esac
}

status=0
found=$(mktemp)
trap 'rm -f "$found"' EXIT
while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -n 's/.*#include "\([^"]*\)".*/\1/p' <<<"${line#*:}")
    [ -n "$target" ] || continue
    # Headers beside the including file, named without a folder, are its own module's.
    [[ "$target" == */* ]] || continue
    allowed "$file" "$target" && continue
    echo "$file $target" >>"$found"
    if ! grep -qxF "$file $target" "$known"; then
        echo "src/$file includes $target, which lies above it" >&2
        status=1
    fi
done < <(grep -H '^#include "' */*.cpp */*.h)
while IFS= read -r listed; do
    if ! grep -qxF "$listed" "$found"; then
        echo "scripts/include-exceptions.txt lists '$listed', which is gone: strike it" >&2
        status=1
    fi
done < <(grep -v '^#' "$known")
exit $status
