# devuva as the screen saver of tmux, set up as the README says: a tmux
# server whose lock-command is the program, with a client attached in a
# terminal (a pane of the harness's own server). `lock-session` starts the
# saver in the client's terminal; the question screen shows, a live run
# follows, "0" and "a" end it, and the session is back. tmux runs the
# command from the client, so the record goes to the directory the client
# was started in, not the pane's. Then lock-after-time starts it by itself
# once the client has been idle.
source "$(dirname "$0")/lib.sh"

INNER_SOCKET="devuva-$$-lock-inner"
inner() { tmux -L "$INNER_SOCKET" -f "$E2E_DIR/inner.conf" "$@"; }
lock_cleanup() {
    inner kill-server >/dev/null 2>&1 || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$INNER_SOCKET"
    e2e_cleanup
}
trap lock_cleanup EXIT

# As the README has it: the bare name, found on the client's PATH.
printf 'set -g status off\nset -g lock-command devuva\n' >"$E2E_DIR/inner.conf"
mkdir -p "$E2E_DIR/pane" "$E2E_DIR/client" "$E2E_DIR/home"
inner new-session -d -s work -x 80 -y 25 -c "$E2E_DIR/pane" \
    "printf 'the work session\n'; exec sleep 3600"
e2e_tmux new-session -d -s e2e -x 80 -y 25 -c "$E2E_DIR/client" \
    "env -u TMUX PATH='$(dirname "$E2E_BINARY")':\$PATH HOME='$E2E_DIR/home' TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -L '$INNER_SOCKET' -f '$E2E_DIR/inner.conf' attach -t work"
e2e_wait_for "the work session"

inner lock-session -t work
e2e_answer 3 " " 0
e2e_wait_for "Clr:"
e2e_type 0
e2e_wait_for "Zachovat zaznam pohybu v souboru? (a,?)"
e2e_type a
e2e_wait_for "the work session"
e2e_wait_gone "Zachovat"
[[ $(inner list-clients -t work -F '#{client_session}') == work ]] || e2e_fail "the client is gone"
[[ $(e2e_flag cursor_flag) == 1 ]] || e2e_fail "the cursor is hidden after the lock"

[[ -s $E2E_DIR/client/Devuva.pos ]] || e2e_fail "no record in the client's directory"
[[ ! -e $E2E_DIR/pane/Devuva.pos ]] || e2e_fail "the record went to the pane's directory"

# lock-after-time: idle for a second, and the saver starts by itself, here
# in the home directory.
inner set -g lock-command 'cd ~ && devuva'
inner set -g lock-after-time 1
e2e_type " "  # the timer starts at the client's next activity
e2e_wait_for "Urcete mod (0,1,2,3) >" 10
inner set -g lock-after-time 0
e2e_type 3
e2e_wait_for "Pokud chcete zopakovat"
e2e_type " "
e2e_wait_for "Co chcete zobrazovat?"
e2e_type 0
e2e_wait_for "Clr:"
e2e_keys C-c
e2e_wait_for "the work session"
e2e_wait_gone "Urcete mod"
[[ -e $E2E_DIR/home/Devuva.pos ]] || e2e_fail "no record in the home directory"
echo "PASS $E2E_NAME"
