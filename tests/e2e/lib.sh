export LC_ALL=C.UTF-8
# The line above comes first: bash reads $'\u00e9' and the like in the locale
# it has when it parses a line, and a shell started by env -i, su -, cron or a
# container has none. C.UTF-8 is always there (the C library carries it), and
# every tmux server a test starts inherits it.
#
# A small harness for running devuva in tmux, sourced by the *_test.sh
# scripts, which CTest runs as `bash script <path-to-devuva>`.
#
# Each test has its own tmux server (a socket of its own), a detached session
# of 80x25 and a fresh temporary directory. The program runs there through a
# wrapper that notes the terminal modes before and after, its own pid and its
# exit status, and then keeps the pane open so the restored terminal can be
# looked at. Waits are bounded polls; nothing sleeps long.
#
#   e2e_start [TERM] [LANG]   start the program (defaults tmux-256color, C.UTF-8)
#                             in a window of E2E_COLUMNS x E2E_ROWS (80x25)
#   e2e_keys KEY...           tmux send-keys (key names: C-c, Enter, ...)
#   e2e_type TEXT             send TEXT literally
#   e2e_wait_for TEXT [S]     wait until TEXT shows in the pane (S seconds, 10)
#   e2e_wait_gone TEXT [S]    wait until TEXT no longer shows
#   e2e_wait_exit [S]         wait for the program's end; sets E2E_STATUS
#   e2e_until S MESSAGE CMD...  run CMD every 50 ms until it succeeds, or fail
#   e2e_shows TEXT            whether TEXT shows in the pane now
#   e2e_capture, e2e_capture_e   the pane as text / with colour escapes
#   e2e_row N                 row N (1-based) of the pane as text
#   e2e_flag NAME             a tmux format, e.g. alternate_on, cursor_flag
#   e2e_signal SIG            send SIG to the program
#   e2e_wait_stopped          wait until the program is stopped (Ctrl-Z)
#   e2e_continue              let the shell bring it back ("fg")
#   e2e_expect_sane           the terminal modes after match those before, the
#                             alternate screen is left, the cursor shown, the
#                             keypad in normal mode, no typed input left over
#   e2e_fail MESSAGE          report (with the pane's contents when a session is
#                             up) and exit 1
#   e2e_skip REASON           print "SKIP: REASON": a case that cannot run here
#   e2e_skip_all REASON       the same for a script that can run none: exit 77,
#                             which CTest counts as skipped
#   e2e_nobody_ready          whether e2e_as_nobody can run here: as root, with
#                             setpriv, where uid 65534 can run a program from
#                             /tmp; otherwise 1, the reason in E2E_NOBODY_WHY
#   e2e_as_nobody [ARG...]    the program run with ARGs as the nobody user (uid
#                             and gid 65534, no other groups), in the current
#                             directory with the current environment
#   e2e_cpu_ticks             the program's CPU time so far (utime + stime, ticks)
#   e2e_expect_whole_frames F F holds whole CR LF lines of numbers only, an
#                             even number of them (two a frame)
#   e2e_sleep_ms MS           sleep MS milliseconds
#
# E2E_PREFIX, when set before e2e_start, is put in front of the program's
# path in the wrapper (e.g. a valgrind command line), and E2E_ARGS after it
# (the program's options); both are inserted as they stand, so quote what
# needs quoting. A pane's program runs as nobody with
# E2E_PREFIX=$E2E_NOBODY_PREFIX E2E_BINARY=$E2E_NOBODY_BINARY e2e_start, once
# e2e_nobody_ready said yes.

source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

# Nothing a script starts outlives it. A first shell leads a session of its
# own (through setsid) and runs the script in it as a child, with a mark in
# its environment (E2E_SCRIPT_MARK) that all it starts inherits, the tmux
# servers and their panes too, which leave the session. However the script
# ends (a pass, a failure, a signal), the first shell, still the session's
# leader, so that no other process can have been given its number, then ends
# every process of its session or with that mark, removes the script's tmux
# sockets and its scratch directory (TMPDIR while it runs; of mode 0711, as
# the directories a case lets the nobody user into lie within), and ends
# with the script's status. DEVUVA_TEST_RUN, set by `make test` for the whole
# run, names a run by hand when it is not set.
e2e_supervise() {
    local scratch script status=0
    if [[ -z ${E2E_SESSION_LEADER-} ]]; then
        export E2E_SESSION_LEADER=yes
        exec setsid --wait bash "$0" "$@"
    fi
    export DEVUVA_TEST_RUN=${DEVUVA_TEST_RUN:-by-hand.$$}
    export E2E_SCRIPT_MARK=$$.$RANDOM$RANDOM
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/devuva-test.XXXXXX") && chmod 711 "$scratch" || exit 1
    # asciinema's configuration and npm's cache and logs go there too, not
    # to the home.
    export TMPDIR=$scratch ASCIINEMA_CONFIG_HOME=$scratch/asciinema npm_config_cache=$scratch/npm \
        npm_config_update_notifier=false
    # A registry that refuses (an unknown certificate, no network) is told
    # within a test's time: one retry a few seconds on, where npm's own
    # retries take more than two minutes.
    export npm_config_fetch_retries=1 npm_config_fetch_retry_mintimeout=1000 \
        npm_config_fetch_retry_maxtimeout=5000
    bash "$0" "$@" &
    script=$!
    trap 'kill -TERM "$script" 2>/dev/null || true' TERM INT HUP
    wait "$script" || status=$?
    # A trapped signal ends the wait early: wait again for the script's end.
    while kill -0 "$script" 2>/dev/null; do
        status=0
        wait "$script" || status=$?
    done
    # shellcheck disable=SC2046 # one pid a word
    end_processes $(marked_processes "E2E_SCRIPT_MARK=$E2E_SCRIPT_MARK" "$$")
    rm -f "${TMUX_TMPDIR:-/tmp}"/tmux-*/"devuva-$script-"*
    rm -rf "$scratch"
    exit "$status"
}
[[ -n ${E2E_SCRIPT_MARK-} ]] || e2e_supervise "$@"

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tmux_server.sh"

if [[ $# -lt 1 || ! -x $1 ]]; then
    echo "usage: bash $0 <path-to-devuva>" >&2
    exit 2
fi
E2E_BINARY=$(realpath "$1")
E2E_NAME=$(basename "$0" .sh)
server_open "$E2E_NAME"
E2E_DIR=$SERVER_DIR
E2E_STATUS=""

E2E_NOBODY_DIR=""

e2e_tmux() { server_tmux "$@"; }
e2e_cleanup() {
    server_close
    if [[ -n $E2E_NOBODY_DIR ]]; then rm -rf "$E2E_NOBODY_DIR"; fi
}
trap e2e_cleanup EXIT

e2e_capture() { e2e_tmux capture-pane -p -t e2e; }
e2e_capture_e() { e2e_tmux capture-pane -p -e -t e2e; }
# The pane of session $1 (with its colours) until it stays the same for a moment: the last
# frame is in.
e2e_settled_capture() {
    local last="" now i
    for ((i = 0; i < 40; ++i)); do
        now=$(e2e_tmux capture-pane -p -e -t "$1")
        [[ $now == "$last" ]] && break
        last=$now
        sleep 0.1
    done
    printf '%s\n' "$now"
}
e2e_row() { e2e_capture | sed -n "${1}p"; }
e2e_flag() { e2e_tmux display-message -p -t e2e "#{$1}"; }

e2e_fail() {
    echo "FAIL ($E2E_NAME): $*" >&2
    # The pane only when there is one: a case without a terminal has none.
    if e2e_tmux has-session -t e2e 2>/dev/null; then
        echo "--- pane ---" >&2
        e2e_capture >&2 || true
        echo "------------" >&2
    fi
    exit 1
}

e2e_skip() { echo "SKIP: $*"; }
e2e_skip_all() {
    e2e_skip "$@"
    exit 77
}

# The build may lie where nobody cannot reach it (a checkout under a home of
# mode 0700), so nobody runs a copy of the program in a directory of mode
# 0755 under /tmp itself, whatever TMPDIR says. A trial run finds what else
# may stand in the way: a /tmp mounted noexec, a user namespace without uid
# 65534.
E2E_NOBODY_PREFIX="setpriv --reuid=65534 --regid=65534 --clear-groups --"
E2E_NOBODY_BINARY=""
E2E_NOBODY_WHY=""
e2e_nobody_ready() {
    [[ -z $E2E_NOBODY_WHY ]] || return 1
    [[ -z $E2E_NOBODY_BINARY ]] || return 0
    if [[ $(id -u) != 0 ]]; then
        E2E_NOBODY_WHY="not root, so no other user to run as"
    elif ! command -v setpriv >/dev/null; then
        E2E_NOBODY_WHY="setpriv is missing (Debian: util-linux)"
    elif ! E2E_NOBODY_DIR=$(mktemp -d /tmp/devuva-nobody.XXXXXX) ||
        ! chmod 755 "$E2E_NOBODY_DIR" ||
        ! cp "$E2E_BINARY" "$E2E_NOBODY_DIR/devuva" || ! chmod 755 "$E2E_NOBODY_DIR/devuva"; then
        E2E_NOBODY_WHY="no copy of the program in /tmp for nobody"
    elif ! $E2E_NOBODY_PREFIX "$E2E_NOBODY_DIR/devuva" --version >/dev/null 2>"$E2E_DIR/nobody.err"; then
        E2E_NOBODY_WHY="nobody cannot run a program in /tmp here: $(head -1 "$E2E_DIR/nobody.err")"
    else
        E2E_NOBODY_BINARY=$E2E_NOBODY_DIR/devuva
        return 0
    fi
    return 1
}

e2e_as_nobody() {
    [[ -n $E2E_NOBODY_BINARY ]] || e2e_fail "e2e_as_nobody before e2e_nobody_ready"
    $E2E_NOBODY_PREFIX "$E2E_NOBODY_BINARY" "$@"
}

# Runs the program in a new server and session; a second call starts afresh
# (same directory, so a record file made by the first run is still there).
e2e_start() {
    local term=${1:-tmux-256color} lang=${2:-C.UTF-8}
    tmux_off "$SERVER_SOCKET"
    mkdir -p "$E2E_DIR/work"
    rm -f "$E2E_DIR/status" "$E2E_DIR/pid" "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" \
        "$E2E_DIR/leftover"
    cat >"$E2E_DIR/run.sh" <<WRAPPER
cd '$E2E_DIR/work'
export TERM='$term' LANG='$lang' LC_ALL='$lang'
stty -a >'$E2E_DIR/stty.before'
shell_modes=\$(stty -g)
# Job control, as in an interactive shell: the program is a foreground job
# of its own, so Ctrl-Z (or SIGSTOP) stops it and "fg", once the test says
# so, brings it back.
set -m
( echo \$BASHPID >'$E2E_DIR/pid'; exec ${E2E_PREFIX:-} '$E2E_BINARY' ${E2E_ARGS:-} )
status=\$?
# A function that calls itself, not a loop: a job brought back with fg that
# stops again on Ctrl-Z (SIGTSTP) makes bash leave every loop it is in.
carry_on() {
    [[ \$status == 147 || \$status == 148 ]] || return 0
    # An interactive shell takes its own modes back from a stopped job (one
    # stopped by SIGSTOP could not give them back itself).
    stty "\$shell_modes"
    # What the shell writes meanwhile spoils the screen the program left.
    printf '\\033[H\\033[2J'
    touch '$E2E_DIR/stopped'
    while [[ ! -e '$E2E_DIR/continue' ]]; do sleep 0.05; done
    rm -f '$E2E_DIR/stopped' '$E2E_DIR/continue'
    fg >/dev/null
    status=\$?
    carry_on
}
carry_on
stty -a >'$E2E_DIR/stty.after'
# Input the program left in the terminal, which the shell would run next.
stty -icanon min 0 time 0
dd bs=256 count=1 2>/dev/null >'$E2E_DIR/leftover'
stty icanon
echo \$status >'$E2E_DIR/status.tmp'
mv '$E2E_DIR/status.tmp' '$E2E_DIR/status'
exec sleep 3600
WRAPPER
    e2e_tmux new-session -d -s e2e -x "${E2E_COLUMNS:-80}" -y "${E2E_ROWS:-25}" \
        "bash --norc --noprofile '$E2E_DIR/run.sh'"
    e2e_until 10 "the program did not start" test -s "$E2E_DIR/pid"
}

e2e_keys() { e2e_tmux send-keys -t e2e "$@"; }
e2e_type() { e2e_tmux send-keys -t e2e -l "$1"; }

# Runs COMMAND every 50 ms until it succeeds; after SECONDS the test fails
# with MESSAGE.
e2e_until() {
    local seconds=$1 message=$2 i
    shift 2
    for ((i = 0; i < seconds * 20; ++i)); do
        "$@" && return 0
        sleep 0.05
    done
    e2e_fail "$message"
}

e2e_shows() { e2e_capture | grep -qF -- "$1"; }
e2e_hides() { ! e2e_shows "$1"; }

e2e_wait_for() {
    local seconds=${2:-10}
    e2e_until "$seconds" "\"$1\" did not show within ${seconds}s" e2e_shows "$1"
}

e2e_wait_gone() {
    local seconds=${2:-10}
    e2e_until "$seconds" "\"$1\" still shows after ${seconds}s" e2e_hides "$1"
}

e2e_wait_exit() {
    local seconds=${1:-10}
    e2e_until "$seconds" "the program did not end within ${seconds}s" test -s "$E2E_DIR/status"
    E2E_STATUS=$(cat "$E2E_DIR/status")
}

e2e_signal() { kill -s "$1" "$(cat "$E2E_DIR/pid")"; }

# After Ctrl-Z: waits until the shell has the program stopped, and lets it
# go on with "fg".
e2e_wait_stopped() { e2e_until 10 "the program did not stop" test -e "$E2E_DIR/stopped"; }
e2e_continue() { touch "$E2E_DIR/continue"; }

e2e_expect_status() {
    [[ $E2E_STATUS == "$1" ]] || e2e_fail "exit status $E2E_STATUS, expected $1"
}

e2e_expect_sane() {
    if ! diff -u "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >&2; then
        e2e_fail "terminal modes differ after the program"
    fi
    [[ $(e2e_flag alternate_on) == 0 ]] || e2e_fail "still on the alternate screen"
    [[ $(e2e_flag cursor_flag) == 1 ]] || e2e_fail "cursor left hidden"
    [[ $(e2e_flag keypad_cursor_flag) == 0 ]] || e2e_fail "cursor keys left in application mode"
    [[ $(e2e_flag keypad_flag) == 0 ]] || e2e_fail "keypad left in application mode"
    [[ ! -s $E2E_DIR/leftover ]] || e2e_fail "input left for the shell: $(od -c "$E2E_DIR/leftover" | head -2)"
}

# Answers the three questions, each once it shows: the mode, the replay
# question (a key for tmux send-keys -l, or Enter), and the display question
# ("0" for the "X", another key for the message prompt).
e2e_answer() {
    local mode=$1 replay=$2 item=$3
    e2e_wait_for "Urcete mod (0,1,2,3) >"
    e2e_type "$mode"
    e2e_wait_for "Pokud chcete zopakovat"
    if [[ $replay == Enter ]]; then e2e_keys Enter; else e2e_type "$replay"; fi
    e2e_wait_for "Co chcete zobrazovat?"
    e2e_type "$item"
}

# "0" during a run, then ANSWER to the quit question ("a" keeps the record):
# a normal end, status 0, the terminal as it was.
e2e_quit() {
    e2e_type 0
    e2e_wait_for "Zachovat zaznam pohybu v souboru? (a,?)"
    e2e_type "$1"
    e2e_wait_exit
    e2e_expect_status 0
    e2e_expect_sane
}

# Ctrl-Z: waits until the shell has the program stopped and checks that the
# terminal is the user's again meanwhile (normal screen, cursor, line modes).
e2e_suspend() {
    local tty
    tty=$(e2e_flag pane_tty)
    e2e_keys C-z
    e2e_wait_stopped
    [[ $(e2e_flag alternate_on) == 0 ]] || e2e_fail "stopped, but still on the alternate screen"
    [[ $(e2e_flag cursor_flag) == 1 ]] || e2e_fail "stopped with the cursor hidden"
    stty -a <"$tty" | grep -q ' icanon ' || e2e_fail "stopped with the program's modes"
}

# Ends the vlock that locks the client's terminal, the harness's pane, and
# waits for the client's work session, which the lock-command ran from, to
# show again.
e2e_end_vlock() {
    local tty vlock_pid
    tty=$(e2e_flag pane_tty)
    vlock_pid=$(pgrep -t "${tty#/dev/}" -x vlock-main || pgrep -t "${tty#/dev/}" -x vlock) ||
        e2e_fail "no vlock on $tty"
    kill "$vlock_pid"
    e2e_wait_for "the work session"
}

# Answers the question screen for a live run of an "X" in mode 3.
e2e_start_live_run() {
    e2e_answer 3 " " 0
    e2e_wait_for "Mod:"
}

e2e_cpu_ticks() {
    # Fields 14 and 15 of /proc/PID/stat, counted after the command name's
    # closing parenthesis, which may itself hold spaces.
    local stat
    stat=$(cat "/proc/$(cat "$E2E_DIR/pid")/stat") || e2e_fail "the program is gone"
    stat=${stat##*) }
    local -a fields
    read -r -a fields <<<"$stat"
    echo $((fields[11] + fields[12]))
}

e2e_expect_whole_frames() {
    local file=$1 lines
    [[ -s $file ]] || e2e_fail "the record $file is missing or empty"
    [[ $(tail -c 1 "$file" | od -An -c | tr -d ' ') == '\n' ]] || e2e_fail "the record ends in half a line"
    if LC_ALL=C grep -qvE $'^[0-9]{1,3}\r$' "$file"; then
        e2e_fail "the record holds a line that is not a number and CR LF: $(LC_ALL=C grep -nvE $'^[0-9]{1,3}\r$' "$file" | head -3 | od -c | head -5)"
    fi
    lines=$(wc -l <"$file")
    ((lines % 2 == 0)) || e2e_fail "the record holds $lines lines, half a frame"
}

e2e_sleep_ms() { sleep "$(($1 / 1000)).$(printf %03d $(($1 % 1000)))"; }
