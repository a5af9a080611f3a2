#!/usr/bin/env bash
# The floors of the source tree, checked on every include of a project header:
# a room includes its own headers and those of the floors below it, never a
# room beside it or above it. The state and the files stand beside each other
# on the runtime, the console on them. The key decoder and the frame writer stand
# beside the subsystems, on the console; the terminal stands on them, beside
# control, the top floor; only the entry point stands above them. Only the
# terminal includes a terminal library's header.
#
#   usage: layers_test.sh SRC_DIR     (prints each include that breaks a rule)
set -uo pipefail
src=${1:?usage: layers_test.sh SRC_DIR}

declare -A floor=(
    [runtime]=0 [file]=1 [state]=1 [console]=2
    [keys]=3 [render]=3 [record]=3 [motion]=3 [display]=3
    [terminal]=4 [control]=4
)
terminal_library='^(n?curses|ncursesw/[a-z]+|term|termcap|terminfo)\.h$'

broken=0
report() {
    echo "$1: $2"
    broken=$((broken + 1))
}

while IFS= read -r file; do
    path=${file#"$src"/}
    room=${path%%/*}
    [ "$path" = "$room" ] && room=main  # a file at the top: the entry point
    if [ "$room" != main ] && [ -z "${floor[$room]+set}" ]; then
        report "$path" "a room that has no floor (add it to ${0##*/})"
        continue
    fi
    while IFS= read -r line; do
        number=${line%%:*}
        include=${line#*:}
        if [[ $include =~ ^#include\ *\<([^>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            if [[ $header =~ $terminal_library ]] && [ "$room" != terminal ]; then
                report "$path:$number" "<$header> outside the terminal"
            fi
        elif [[ $include =~ ^#include\ *\"([^\"]+)\" ]]; then
            header=${BASH_REMATCH[1]}
            target=${header%%/*}
            [ "$room" = main ] && continue
            if [ "$target" = "$header" ] || [ -z "${floor[$target]+set}" ]; then
                report "$path:$number" "\"$header\" is no header of a room"
            elif [ "$target" != "$room" ] && ((floor[$target] >= floor[$room])); then
                report "$path:$number" "\"$header\": $room (floor ${floor[$room]}) may not include $target (floor ${floor[$target]})"
            fi
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | sed 's/:[[:space:]]*#[[:space:]]*/:#/')
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((broken > 0)); then
    echo "$broken include(s) run against the floors"
    exit 1
fi
echo "every include keeps to the floors"
