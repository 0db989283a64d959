#!/usr/bin/env bash
# Fails when a file under src/ includes a header its layer may not reach, so
# the dependencies keep pointing down. Each rule names a folder of src/ and
# what its files may include: whole folders (ending in /) or single headers.
# A folder without a rule may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

# The platform layer reports to the game through hooks and knows nothing of it.
rules=(
    "platform: platform/"
)

allowed_for() {
    local folder=$1 rule
    for rule in "${rules[@]}"; do
        if [[ ${rule%%:*} == "$folder" ]]; then
            local targets=${rule#*:}
            echo ${targets}
            return
        fi
    done
    echo "*"
}

is_allowed() {
    local target=$1 allowed=$2 entry
    for entry in $allowed; do
        if [[ $entry == "*" || $entry == "$target" || ($entry == */ && $target == "$entry"*) ]]; then
            return 0
        fi
    done
    return 1
}

faults=0
for file in src/*/*.cpp src/*/*.h; do
    folder=${file#src/}
    folder=${folder%%/*}
    allowed=$(allowed_for "$folder")
    [[ $allowed == "*" ]] && continue
    while IFS=: read -r line target; do
        if ! is_allowed "$target" "$allowed"; then
            echo "$file:$line: includes $target, outside what $folder/ may include ($allowed)" >&2
            faults=$((faults + 1))
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done

if ((faults > 0)); then
    echo "check-includes: $faults include(s) point the wrong way" >&2
    exit 1
fi
echo "check-includes: every include points the right way"
