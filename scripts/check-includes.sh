#!/usr/bin/env bash
# Fails on an #include that points up the layers, and on modules that include
# each other in a loop. From the bottom:
#   platform/  the SDL layer, clocks, folders: includes nothing of the game,
#              and reports up through hooks
#   prefs/     the preferences file and the replay files: platform/ only; the
#              modules above register their lines at start-up
#   rules/     the board rules, run alone: rules/ and the clock and rectangles
#              of platform/
#   render/, audio/  draw and sound the boards: beside each other, never each other
#   control/   the keyboard, pads and the computer steer through rules/
#   present/   the screens and dialogs, which return what the player chose and
#              ask the run above them only through hooks the wiring sets
#   flow/      game kinds, rounds, menus: carries out what was chosen
#   shell/     the entry, the main loop and the wiring, which nothing includes
# A file may include its own folder's headers and those of any folder lower
# down; the rules' narrow window onto platform/ is checked by name.
# A module is a header and its source file; within a folder too, no module
# may reach itself again through the modules it includes.
set -euo pipefail
cd "$(dirname "$0")/../src"

rank() {
    case "$1" in
    platform) echo 0 ;;
    prefs) echo 1 ;;
    rules) echo 2 ;;
    render | audio) echo 3 ;;
    control) echo 4 ;;
    present) echo 5 ;;
    flow) echo 6 ;;
    shell) echo 7 ;;
    *) echo "src/$1/ has no place in the layers: give it one in scripts/check-includes.sh" >&2; exit 1 ;;
    esac
}

allowed() {
    local file=$1 target=$2
    local module=${file%%/*} wanted=${target%%/*}
    [ "$module" = "$wanted" ] && return 0
    if [ "$module" = rules ]; then
        [ "$target" = platform/MTypes.h ] || [ "$target" = platform/gameticks.h ]
        return
    fi
    [ "$(rank "$wanted")" -lt "$(rank "$module")" ]
}

for folder in */; do
    rank "${folder%/}" >/dev/null
done

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -n 's/.*#include "\([^"]*\)".*/\1/p' <<<"${line#*:}")
    [ -n "$target" ] || continue
    # Headers beside the including file, named without a folder, are its own folder's.
    [[ "$target" == */* ]] || target=${file%%/*}/$target
    if ! allowed "$file" "$target"; then
        echo "src/$file includes $target, which lies above it" >&2
        status=1
    fi
    from=${file%.*} to=${target%.h}
    [ "$from" = "$to" ] || echo "$from $to" >>"$edges"
done < <(grep -H '^#include "' */*.cpp */*.h)

# tsort names each loop it breaks, one module a line, in the order they include each other.
if ! loops=$(tsort "$edges" 2>&1 >/dev/null); then
    awk '/input contains a loop/ { if (loop != "") print loop " -> " first; loop = ""; next }
         { sub(/^tsort: /, ""); if (loop == "") { first = $0; loop = $0 } else loop = loop " -> " $0 }
         END { if (loop != "") print loop " -> " first }' <<<"$loops" |
        while IFS= read -r loop; do
            echo "modules include each other in a loop: $loop" >&2
        done
    status=1
fi
exit $status
