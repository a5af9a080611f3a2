#!/usr/bin/env bash
# The floors of the source tree, checked on every include of a project header:
# a room includes its own headers and those of the floors below it, never a
# room beside it or above it. The state and the files stand beside each other
# on the runtime, the console on them. The key decoder and the frame writer stand
# beside the subsystems, on the console, and belong to the terminal: no other
# room includes them. The terminal stands on them, beside control, the top
# floor; only the entry point stands above them. Only the terminal includes a
# terminal library's header, and only the files and the record name the text
# file (its header or TextFile).
#
#   usage: layers_test.sh SRC_DIR     (prints each include or name that breaks a rule)
set -uo pipefail
src=${1:?usage: layers_test.sh SRC_DIR}

declare -A floor=(
    [runtime]=0 [file]=1 [state]=1 [console]=2
    [keys]=3 [render]=3 [record]=3 [motion]=3 [display]=3
    [terminal]=4 [control]=4
)
# A room that only one room above it may include.
declare -A owner=([keys]=terminal [render]=terminal)
terminal_library='^(n?curses|ncursesw/[a-z]+|term|termcap|terminfo)\.h$'
text_file_header=file/text_file.h
text_file_rooms=' file record '

broken=0
report() {
    echo "$1: $2"
    broken=$((broken + 1))
}

# Prints nothing where ROOM may include HEADER, else why not.
include_rule() {
    local room=$1 header=$2
    local target=${header%%/*}
    if [ "$target" = "$header" ] || [ -z "${floor[$target]+set}" ]; then
        echo "is no header of a room"
    elif [ "$target" = "$room" ]; then
        return
    elif ((floor[$target] >= floor[$room])); then
        echo "$room (floor ${floor[$room]}) may not include $target (floor ${floor[$target]})"
    elif [ -n "${owner[$target]+set}" ] && [ "${owner[$target]}" != "$room" ]; then
        echo "$target belongs to ${owner[$target]}, not to $room"
    elif [ "$header" = "$text_file_header" ] && [[ $text_file_rooms != *" $room "* ]]; then
        echo "only file and record name the text file"
    fi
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
            if [ "$room" != main ]; then
                why=$(include_rule "$room" "$header")
            elif [ "$header" = "$text_file_header" ]; then
                why="only file and record name the text file"
            else
                why=  # the entry point wires every room together
            fi
            [ -n "$why" ] && report "$path:$number" "\"$header\": $why"
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" | sed 's/:[[:space:]]*#[[:space:]]*/:#/')
    if [[ $text_file_rooms != *" $room "* ]]; then
        while IFS= read -r line; do
            report "$path:${line%%:*}" "TextFile: only file and record name the text file"
        done < <(grep -nw TextFile "$file")
    fi
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((broken > 0)); then
    echo "$broken place(s) break the rules of the floors"
    exit 1
fi
echo "every include keeps to the floors"
