# devuva as the screen saver of tmux, set up as the README says: a tmux
# server whose lock-command is the program with every question answered and
# -s, with a client attached in a terminal (a pane of the harness's own
# server). `lock-session` starts the saver in the client's terminal; its
# first frame shows without a key, the first key ends it, and the session is
# back. tmux runs the command from the client, so the record goes to the
# directory the client was started in, not the pane's. Then lock-after-time
# starts it by itself once the client has been idle. Where vlock is
# installed, the chain with it: once devuva ends at a key, vlock's prompt
# holds the terminal (the test then ends vlock by its process id).
source "$(dirname "$0")/lib.sh"

INNER_SOCKET="devuva-$$-lock-inner"
inner() { tmux_on "$INNER_SOCKET" "$E2E_DIR/inner.conf" "$@"; }
lock_cleanup() {
    tmux_off "$INNER_SOCKET"
    e2e_cleanup
}
trap lock_cleanup EXIT

SAVER="devuva -s -m 2 -l -x"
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

[[ -s $E2E_DIR/client/Devuva.pos ]] || e2e_fail "no record in the client's directory"
[[ ! -e $E2E_DIR/pane/Devuva.pos ]] || e2e_fail "the record went to the pane's directory"

# lock-after-time: idle for a second, and the saver starts by itself, here
# in the home directory.
inner set -g lock-command "cd ~ && $SAVER"
inner set -g lock-after-time 1
e2e_type " "  # the timer starts at the client's next activity
e2e_wait_for "Mod: 2" 10
inner set -g lock-after-time 0
saver_until_a_key
e2e_wait_for "the work session"
e2e_wait_gone "Mod: 2"
[[ -s $E2E_DIR/home/Devuva.pos ]] || e2e_fail "no record in the home directory"

if command -v vlock >/dev/null; then
    inner set -g lock-command "$SAVER; vlock"
    inner lock-session -t work
    saver_until_a_key
    e2e_wait_for "This TTY is now locked."
    # vlock runs in the client's terminal, the harness's pane.
    tty=$(e2e_flag pane_tty)
    vlock_pid=$(pgrep -t "${tty#/dev/}" -x vlock-main || pgrep -t "${tty#/dev/}" -x vlock) ||
        e2e_fail "no vlock on $tty"
    kill "$vlock_pid"
    e2e_wait_for "the work session"
    e2e_wait_gone "This TTY is now locked."
else
    e2e_skip "the chain with vlock: vlock is not installed (Debian: vlock)"
fi
echo "PASS $E2E_NAME"
