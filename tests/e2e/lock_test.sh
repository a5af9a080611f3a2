# devuva as the screen saver of tmux, set up as the README says: a tmux
# server whose lock-command is the program with every question answered,
# -s, -k, -n, -F and -T, with a client attached in a terminal (a pane of the
# harness's own server). `lock-session` starts the saver in the client's
# terminal; its first frame shows without a key, the first key ends it, the
# session is back, and no record is written anywhere. Then lock-after-time
# starts the recipe that keeps a record with -f by itself once the client
# has been idle: tmux runs the command from the client, and the record goes
# where -f says. Where vlock is installed, the chain with it: once devuva
# ends at a key, vlock's prompt holds the terminal (the test then ends vlock
# by its process id). Last, where the nobody user can run the program, the
# lock recipe for a client of nobody's started in a directory nobody may not
# write: the saver runs and ends on a key all the same.
source "$(dirname "$0")/lib.sh"

INNER_SOCKET="devuva-$$-lock-inner"
inner() { tmux_on "$INNER_SOCKET" "$E2E_DIR/inner.conf" "$@"; }
lock_cleanup() {
    tmux_off "$INNER_SOCKET"
    e2e_cleanup
}
trap lock_cleanup EXIT

SAVER="devuva -s -k -n -F -T 600 -m 2 -x"
KEEPING="devuva -s -k -F -T 600 -m 2 -l -x -f ~/.devuva.pos"
# As the README has it: the bare name, found on the client's PATH.
printf "set -g status off\nset -g lock-command '%s'\n" "$SAVER" >"$E2E_DIR/inner.conf"
mkdir -p "$E2E_DIR/pane" "$E2E_DIR/client" "$E2E_DIR/home"
inner new-session -d -s work -x 80 -y 25 -c "$E2E_DIR/pane" \
    "printf 'the work session\n'; exec sleep 3600"
e2e_tmux new-session -d -s e2e -x 80 -y 25 -c "$E2E_DIR/client" \
    "env -u TMUX PATH='$(dirname "$E2E_BINARY")':\$PATH HOME='$E2E_DIR/home' TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -L '$INNER_SOCKET' -f '$E2E_DIR/inner.conf' attach -t work"
e2e_wait_for "the work session"

# The saver runs at once: its first frame, without any key, then a key ends it.
saver_until_a_key() {
    e2e_wait_for "Mod: 2"
    ! e2e_capture | grep -qF "Urcete mod" || e2e_fail "the question screen showed"
    e2e_sleep_ms 200
    e2e_type q
}

inner lock-session -t work
saver_until_a_key
e2e_wait_for "the work session"
e2e_wait_gone "Mod: 2"
[[ $(inner list-clients -t work -F '#{client_session}') == work ]] || e2e_fail "the client is gone"
[[ $(e2e_flag cursor_flag) == 1 ]] || e2e_fail "the cursor is hidden after the lock"

written=$(find "$E2E_DIR/client" "$E2E_DIR/pane" "$E2E_DIR/home" -mindepth 1)
[[ -z $written ]] || e2e_fail "the lock without a record wrote $written"

# lock-after-time: idle for a second, and the saver starts by itself, here
# the one that keeps a record where -f says.
inner set -g lock-command "$KEEPING"
inner set -g lock-after-time 1
e2e_type " "  # the timer starts at the client's next activity
e2e_wait_for "Mod: 2" 10
inner set -g lock-after-time 0
saver_until_a_key
e2e_wait_for "the work session"
e2e_wait_gone "Mod: 2"
[[ -s $E2E_DIR/home/.devuva.pos ]] || e2e_fail "no record in the home directory"
[[ ! -e $E2E_DIR/client/Devuva.pos ]] || e2e_fail "a record in the client's directory"

if command -v vlock >/dev/null; then
    inner set -g lock-command "$SAVER; vlock"
    inner lock-session -t work
    saver_until_a_key
    e2e_wait_for "This TTY is now locked."
    e2e_end_vlock
    e2e_wait_gone "This TTY is now locked."
else
    e2e_skip "the chain with vlock: vlock is not installed (Debian: vlock)"
fi

# The lock of a client that may not write where it was started: nobody's
# tmux server and client, the client started in a directory of root's of
# mode 555. The lock starts, shows and ends on a key all the same.
if e2e_nobody_ready; then
    chmod 755 "$E2E_DIR"
    mkdir -p "$E2E_DIR/locked" "$E2E_DIR/nobody"
    chmod 555 "$E2E_DIR/locked"
    chown 65534:65534 "$E2E_DIR/nobody"
    printf "set -g status off\nset -g lock-command '%s'\n" "$SAVER" >"$E2E_DIR/nobody.conf"
    chmod 644 "$E2E_DIR/nobody.conf"
    ! $E2E_NOBODY_PREFIX touch "$E2E_DIR/locked/probe" 2>/dev/null || e2e_fail "nobody may write in locked"
    NOBODY_SOCKET=$E2E_DIR/nobody/socket
    nobody_tmux() { tmux -S "$NOBODY_SOCKET" "$@"; }
    trap 'nobody_tmux kill-server >/dev/null 2>&1 || true; lock_cleanup' EXIT
    e2e_tmux kill-session -t e2e
    e2e_tmux new-session -d -s e2e -x 80 -y 25 -c "$E2E_DIR/locked" \
        "$E2E_NOBODY_PREFIX env -u TMUX PATH='$(dirname "$E2E_NOBODY_BINARY")':\$PATH HOME='$E2E_DIR/nobody' TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -S '$NOBODY_SOCKET' -f '$E2E_DIR/nobody.conf' new-session -s work \"printf 'the work session\\n'; exec sleep 3600\""
    e2e_wait_for "the work session"
    nobody_tmux lock-session -t work
    saver_until_a_key
    e2e_wait_for "the work session"
    e2e_wait_gone "Mod: 2"
    [[ -z $(ls -A "$E2E_DIR/locked") ]] || e2e_fail "the lock wrote in the locked directory"
else
    e2e_skip "a lock where its user may not write: $E2E_NOBODY_WHY"
fi
echo "PASS $E2E_NAME"
