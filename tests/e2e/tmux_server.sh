# A tmux server of one's own, known by its socket name, so a script never
# touches the user's server or another script's. Sourced by lib.sh and by
# tools/screenshot.sh.
#
#   server_open NAME              a server socket (SERVER_SOCKET) and a fresh
#                                 directory (SERVER_DIR) holding its tmux.conf,
#                                 both removed on exit (server_close)
#   server_tmux ARGS...           tmux ARGS on that server
#   tmux_on SOCKET CONF ARGS...   tmux ARGS on another server of one's own
#   tmux_off SOCKET               ends that server and removes its socket

tmux_on() {
    local socket=$1 conf=$2
    shift 2
    tmux -L "$socket" -f "$conf" "$@"
}

# kill-server returns before the server has gone: a client started meanwhile
# reaches the dying server ("server exited unexpectedly"), so this waits for
# its process to end (two seconds at most) and takes the socket away.
tmux_off() {
    local pid i
    pid=$(tmux -L "$1" display-message -p '#{pid}' 2>/dev/null) || pid=""
    tmux -L "$1" kill-server >/dev/null 2>&1 || true
    for ((i = 0; i < 40; ++i)); do
        [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    # A killed server leaves its socket behind.
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$1"
}

server_open() {
    SERVER_SOCKET="devuva-$$-$1"
    SERVER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/devuva-$1.XXXXXX")
    printf 'set -g status off\nset -g remain-on-exit off\n' >"$SERVER_DIR/tmux.conf"
    trap server_close EXIT
}

server_tmux() { tmux_on "$SERVER_SOCKET" "$SERVER_DIR/tmux.conf" "$@"; }

server_close() {
    tmux_off "$SERVER_SOCKET"
    rm -rf "$SERVER_DIR"
}
