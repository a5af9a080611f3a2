# Finds the processes a test run or a test script started, by a mark in
# their environment that each of them inherits (a tmux server and its panes,
# which leave the script's session, as well), or by the session they were
# started in. Sourced by lib.sh and tests/ctest_skips.sh; reads /proc alone,
# so it needs nothing beyond bash.
#
#   marked_processes MARK [SID]   the pids, one a line, of the processes other
#                                 than this shell whose environment holds MARK
#                                 (NAME=VALUE), or that are in session SID
#   end_processes PID...          SIGKILL to each, then a wait of at most 2 s
#                                 until they are gone (reaped or zombies)

marked_processes() {
    local mark=$1 sid=${2-} entry pid stat variable
    local -a fields variables
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
        if [[ -n $sid ]] && read -r stat 2>/dev/null <"$entry/stat"; then
            # Field 6, counted after the command name's closing parenthesis.
            read -r -a fields <<<"${stat##*) }"
            if [[ ${fields[3]} == "$sid" ]]; then
                echo "$pid"
                continue
            fi
        fi
        # NUL-separated; a process of another user cannot be read, and is no
        # process of ours.
        mapfile -d '' -t variables 2>/dev/null <"$entry/environ" || continue
        for variable in "${variables[@]}"; do
            if [[ $variable == "$mark" ]]; then
                echo "$pid"
                break
            fi
        done
    done
}

# Whether PID is gone: no longer there, or a zombie waiting for its parent.
process_gone() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
    stat=${stat##*) }
    [[ ${stat%% *} == Z ]]
}

end_processes() {
    local pid i
    for pid in "$@"; do kill -KILL "$pid" 2>/dev/null || true; done
    for pid in "$@"; do
        for ((i = 0; i < 40; ++i)); do
            process_gone "$pid" && break
            sleep 0.05
        done
    done
}
