# The tmux plugin, devuva.tmux, as a user sets it up. A server whose
# configuration sets @devuva-idle-time 2 and runs the plugin with run-shell,
# and a client attached to it in a terminal (a pane of the harness's own
# server, as tmux locks only a session with a client): after two idle
# seconds the saver shows, with no key and no question, a key gives the
# shell back, and no record is written. With @devuva-password on, vlock's
# prompt follows the saver.
#
# Then what the options make of lock-command, run through sh as the client
# runs it, with a program and a vlock that note what they are given: the
# options arrive as the user wrote them (quotes, a # and a ; inside a
# message, ~ for the home directory), and vlock runs after a saver that
# failed. Last, each setting the plugin cannot take: a tmux message says
# why, lock-command and lock-after-time stay as they were; a message of a
# server that is just starting waits for its first client.
source "$(dirname "$0")/lib.sh"

PLUGIN=$(realpath "$(dirname "$0")/../../devuva.tmux")
BUILD=$(dirname "$E2E_BINARY")
RECIPE="-s -k -n -F -T 600 -m 2 -x"
[[ -x $PLUGIN ]] || e2e_fail "$PLUGIN is not executable"

INNER_SOCKET="devuva-$$-plugin-inner"
inner() { tmux_on "$INNER_SOCKET" "$E2E_DIR/inner.conf" "$@"; }
plugin_cleanup() {
    tmux_off "$INNER_SOCKET"
    e2e_cleanup
}
trap plugin_cleanup EXIT

mkdir -p "$E2E_DIR/client" "$E2E_DIR/home"
# The inner server with PATH $1 and the configuration in inner.conf, and a
# client of it in the harness's pane, started in client/.
start_inner() {
    tmux_off "$INNER_SOCKET"
    tmux_off "$SERVER_SOCKET"
    env PATH="$1" HOME="$E2E_DIR/home" "$(command -v tmux)" -L "$INNER_SOCKET" -f "$E2E_DIR/inner.conf" \
        new-session -d -s work -x 80 -y 25 "printf 'the work session\n'; exec sleep 3600"
    e2e_tmux new-session -d -s e2e -x 80 -y 25 -c "$E2E_DIR/client" \
        "env -u TMUX HOME='$E2E_DIR/home' TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -L '$INNER_SOCKET' attach -t work"
    e2e_wait_for "the work session"
}
client_messages() { inner show-messages -t "$(inner list-clients -F '#{client_name}')"; }
# A word for sh, in single quotes; word: the same where sh would read more
# than the word itself, as the plugin writes it.
sh_quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
word() { if [[ $1 == *[!A-Za-z0-9_./:=+,@%-]* ]]; then sh_quote "$1"; else printf '%s' "$1"; fi; }

# The saver by itself after the idle time, from the program found on PATH.
printf 'set -g status off\nset -g @devuva-idle-time 2\nrun-shell "%s"\n' "$(sh_quote "$PLUGIN")" >"$E2E_DIR/inner.conf"
start_inner "$BUILD:$PATH"
[[ $(inner show -gv lock-command) == "$(word "$BUILD/devuva") $RECIPE" ]] ||
    e2e_fail "lock-command: $(inner show -gv lock-command)"
[[ $(inner show -gv lock-after-time) == 2 ]] || e2e_fail "lock-after-time: $(inner show -gv lock-after-time)"
e2e_wait_for "Mod: 2" 10
! e2e_shows "Urcete mod" || e2e_fail "the question screen showed"
e2e_sleep_ms 200
e2e_type q
e2e_wait_for "the work session"
e2e_wait_gone "Mod: 2"
written=$(find "$E2E_DIR/client" "$E2E_DIR/home" -mindepth 1)
[[ -z $written ]] || e2e_fail "the saver wrote $written"

if command -v vlock >/dev/null; then
    inner set -g lock-after-time 0
    inner set -g @devuva-password on
    inner run-shell "$(sh_quote "$PLUGIN")"
    [[ $(inner show -gv lock-command) == "$(word "$BUILD/devuva") $RECIPE; $(command -v vlock)" ]] ||
        e2e_fail "lock-command with the password: $(inner show -gv lock-command)"
    [[ $(inner show -gv lock-after-time) == 2 ]] || e2e_fail "lock-after-time not taken again"
    inner lock-session -t work
    e2e_wait_for "Mod: 2"
    e2e_sleep_ms 200
    e2e_type q
    e2e_wait_for "This TTY is now locked."
    e2e_end_vlock
else
    e2e_skip "the saver and vlock: vlock is not installed (Debian: vlock)"
fi

# What lock-command does, through sh from the client's directory: a program
# named devuva and a vlock, first on PATH, each noting what it is given in
# ran.log; the program fails, as a saver may. Options that would end the
# command early (a # outside quotes, an unclosed quote) never keep vlock
# from running.
fake=$E2E_DIR/fake
mkdir -p "$fake" "$E2E_DIR/with space"
printf '#!/bin/sh\n{ echo devuva; printf "%%s\\n" "$@"; } >>%s\nexit 1\n' "$(sh_quote "$E2E_DIR/ran.log")" >"$fake/devuva"
printf '#!/bin/sh\necho vlock >>%s\n' "$(sh_quote "$E2E_DIR/ran.log")" >"$fake/vlock"
cp "$fake/devuva" "$E2E_DIR/with space/devuva"
chmod +x "$fake/devuva" "$fake/vlock" "$E2E_DIR/with space/devuva"
home=$E2E_DIR/home

# Runs lock-command as the client would; what ran must be $2, its lines
# separated by ^ (row $1 names the case).
expect_ran() {
    rm -f "$E2E_DIR/ran.log"
    (cd "$E2E_DIR/client" && HOME=$home sh -c "$(inner show -gv lock-command)" 2>/dev/null) || true
    [[ $(cat "$E2E_DIR/ran.log" 2>/dev/null) == "${2//^/$'\n'}" ]] ||
        e2e_fail "$1: lock-command '$(inner show -gv lock-command)' ran: $(tr '\n' '^' <"$E2E_DIR/ran.log"), not $2"
}
unset_options() { for name in idle-time options password command; do inner set -gu "@devuva-$name"; done; }

printf 'set -g status off\n' >"$E2E_DIR/inner.conf"
start_inner "$fake:$PATH"
# idle-time | options | password | command | lock-after-time | what ran
settings=(
    "||||300|devuva^-s^-k^-n^-F^-T^600^-m^2^-x"
    "0||on||0|devuva^-s^-k^-n^-F^-T^600^-m^2^-x^vlock"
    "60|-s -m 3 -t \"it's #1; ok\" -f ~/x.pos|on||60|devuva^-s^-m^3^-t^it's #1; ok^-f^$home/x.pos^vlock"
    "|-s -x # a comment|on||300|devuva^-s^-x^vlock"
    "|-s -t \"unclosed|on||300|vlock"
    "007|-s -t 'a  b'|off|$E2E_DIR/with space/devuva|7|devuva^-s^-t^a  b"
    "|-s -f ~/x.pos||~/../with space/devuva|300|devuva^-s^-f^$home/x.pos"
)
for row in "${settings[@]}"; do
    IFS='|' read -r idle options password command after ran <<<"$row"
    unset_options
    [[ -z $idle ]] || inner set -g @devuva-idle-time "$idle"
    [[ -z $options ]] || inner set -g @devuva-options "$options"
    [[ -z $password ]] || inner set -g @devuva-password "$password"
    [[ -z $command ]] || inner set -g @devuva-command "$command"
    inner run-shell "$(sh_quote "$PLUGIN")"
    [[ $(inner show -gv lock-after-time) == "$after" ]] ||
        e2e_fail "'$row': lock-after-time $(inner show -gv lock-after-time)"
    expect_ran "'$row'" "$ran"
done

# A server that takes the plugin with settings it cannot take, as it
# starts, before any client: its message shows once the client is there.
# PATH holds only the tools the plugin uses, so neither devuva nor vlock.
bare=$E2E_DIR/bare
mkdir -p "$bare" "$E2E_DIR/copy"
for tool in tmux sed grep dirname sleep; do ln -s "$(command -v "$tool")" "$bare/$tool"; done
# The plugin where no program is built beside it.
cp "$PLUGIN" "$E2E_DIR/copy/devuva.tmux"
{
    printf 'set -g status off\nset -g lock-command sentinel\nset -g lock-after-time 77\n'
    printf 'set -g @devuva-password on\nset -g @devuva-command "%s"\n' "$fake/devuva"
    printf 'run-shell "%s"\n' "$(sh_quote "$PLUGIN")"
} >"$E2E_DIR/inner.conf"
start_inner "$bare"
logged() { "$@" | grep -qF -- "$LOOKED_FOR"; }
LOOKED_FOR="message: devuva.tmux: @devuva-password is on, but vlock is not installed"
e2e_until 10 "no message about vlock for the client" logged client_messages

# The messages logged since the count $1 of the log's lines (it lists the
# newest first, each command as well).
messages_since() {
    local all
    all=$(client_messages)
    head -n "$(($(wc -l <<<"$all") - $1))" <<<"$all"
}
# option=value ... | the message's words
refused=(
    "@devuva-password=on @devuva-command=$fake/devuva|vlock is not installed (Debian: vlock); nothing changed"
    "@devuva-command=$E2E_DIR/nothing|@devuva-command '$E2E_DIR/nothing' is not a program here"
    "@devuva-idle-time=5m @devuva-command=$fake/devuva|@devuva-idle-time is '5m', not a number of seconds"
    "@devuva-idle-time=2147483648 @devuva-command=$fake/devuva|not a number of seconds from 0 to 2147483647"
    "@devuva-password=yes @devuva-command=$fake/devuva|@devuva-password is 'yes', not on or off"
)
if [[ ! -e /usr/games/devuva ]]; then
    refused+=("|no devuva found (not on PATH, not /usr/games/devuva, not $E2E_DIR/copy/build/devuva)")
else
    e2e_skip "no program found: /usr/games/devuva is installed"
fi
for row in "${refused[@]}"; do
    IFS='|' read -r settings message <<<"$row"
    unset_options
    for setting in $settings; do inner set -g "${setting%%=*}" "${setting#*=}"; done
    before=$(client_messages | wc -l)
    ! inner run-shell "$(sh_quote "$E2E_DIR/copy/devuva.tmux")" >/dev/null 2>&1 ||
        e2e_fail "'$row': the plugin ended well"
    [[ $(inner show -gv lock-command) == sentinel && $(inner show -gv lock-after-time) == 77 ]] ||
        e2e_fail "'$row': lock-command '$(inner show -gv lock-command)', lock-after-time $(inner show -gv lock-after-time)"
    LOOKED_FOR="message: devuva.tmux: "
    e2e_until 5 "'$row': no message" logged messages_since "$before"
    messages_since "$before" | grep -qF -- "$message" ||
        e2e_fail "'$row': the message is not '$message': $(messages_since "$before" | grep -F devuva.tmux)"
done

# With no devuva on PATH, the one built beside the plugin; for the plugin
# installed in PREFIX/share/devuva, PREFIX/bin/devuva.
unset_options
mkdir -p "$E2E_DIR/copy/build" "$E2E_DIR/prefix/bin" "$E2E_DIR/prefix/share/devuva"
cp "$fake/devuva" "$E2E_DIR/copy/build/devuva"
cp "$fake/devuva" "$E2E_DIR/prefix/bin/devuva"
cp "$PLUGIN" "$E2E_DIR/prefix/share/devuva/devuva.tmux"
for plugin in "$E2E_DIR/copy/devuva.tmux" "$E2E_DIR/prefix/share/devuva/devuva.tmux"; do
    inner set -g lock-after-time 77
    inner set -g lock-command sentinel
    inner run-shell "$(sh_quote "$plugin")"
    [[ $(inner show -gv lock-after-time) == 300 ]] || e2e_fail "$plugin: lock-after-time not taken"
    expect_ran "$plugin" "devuva^-s^-k^-n^-F^-T^600^-m^2^-x"
done
echo "PASS $E2E_NAME"
