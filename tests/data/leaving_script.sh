# A real-terminal script that leaves all it started running and fails: a
# child in its session, one that left the session (setsid), and a tmux
# server with the program in a pane. Their pids, the tmux socket's name and
# the scratch directory go to the file $2.
source "$(dirname "$0")/../e2e/lib.sh"
sleep 300 &
echo "$!" >"$2"
setsid sleep 300 </dev/null >/dev/null 2>&1 &
echo "$!" >>"$2"
e2e_start
echo "$(cat "$E2E_DIR/pid")" >>"$2"
echo "socket ${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SERVER_SOCKET" >>"$2"
echo "scratch ${TMPDIR-}" >>"$2"
# No cleanup of its own: the trap is gone, as in a script that replaced it.
trap - EXIT
exit 3
