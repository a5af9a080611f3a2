# The zsh hook, devuva.plugin.zsh, as a user loads it from ~/.zshrc with
# DEVUVA_IDLE=2: a prompt left alone with half a line typed shows the saver
# after two seconds, a key gives the prompt back with the line as it was,
# and the rest of the line typed runs it; the next idle prompt shows the
# saver again, there on a terminal without an alternate screen. Then how it
# loads: where TMOUT, TRAPALRM or a trap on ALRM is there already it installs
# nothing and says so in one line; DEVUVA_IDLE=0 installs nothing and says
# nothing; loaded again, it takes the new idle time.
source "$(dirname "$0")/lib.sh"

command -v zsh >/dev/null || e2e_skip_all "zsh is not installed (Debian: zsh)"
HOOK=$(realpath "$(dirname "$0")/../../devuva.plugin.zsh")
BUILD=$(dirname "$E2E_BINARY")
mkdir -p "$E2E_DIR/zdot" "$E2E_DIR/home" "$E2E_DIR/work"
printf 'PS1="ready> "\nDEVUVA_IDLE=2\nsource %q\n' "$HOOK" >"$E2E_DIR/zdot/.zshrc"
e2e_tmux new-session -d -s e2e -x 80 -y 25 -c "$E2E_DIR/work" \
    "env PATH='$BUILD':\$PATH HOME='$E2E_DIR/home' ZDOTDIR='$E2E_DIR/zdot' TERM=tmux-256color zsh -i"
e2e_wait_for "ready>"

pane_line() { e2e_capture | grep -qx -- "$1"; }
# Half a line typed, the saver, a key, the rest of the line typed: $1 and $2.
saver_between() {
    e2e_type "echo $1"
    e2e_wait_for "Mod: 2" 10
    e2e_hides "ready>" || e2e_fail "the prompt shows beside the saver"
    e2e_sleep_ms 200
    e2e_type q
    e2e_wait_for "ready> echo $1"
    e2e_wait_gone "Mod: 2"
    e2e_type "$2"
    e2e_keys Enter
    e2e_until 5 "the line did not run as typed" pane_line "$1$2"
}
saver_between half way
# Again, on a terminal without an alternate screen, which takes the prompt
# away with the saver's screen: the prompt is drawn again.
e2e_type "TERM=linux"
e2e_keys Enter
saver_between sec ond
written=$(find "$E2E_DIR/work" "$E2E_DIR/home" -mindepth 1)
[[ -z $written ]] || e2e_fail "the saver wrote $written"

# Loading it in an interactive zsh without a terminal: what it says on
# standard error, and TMOUT and TRAPALRM afterwards (the trap's listing for
# one set with the trap builtin).
# before the hook | its line on stderr | TMOUT, whether TRAPALRM is a function
loads=(
    "|                              |2 1"
    "TMOUT=600|TMOUT is set         |600 0"
    "TRAPALRM() { : }|TRAPALRM is defined|unset 1"
    "trap 'print x' ALRM|a trap on ALRM is set|unset 0 trap -- 'print x' ALRM"
    "DEVUVA_IDLE=0|                 |unset 0"
    "DEVUVA_IDLE=x|DEVUVA_IDLE is 'x', not a number of seconds; no saver|unset 0"
    "source \"\$HOOK\"; DEVUVA_IDLE=5|   |5 1"
    "source \"\$HOOK\"; DEVUVA_IDLE=0|   |unset 0"
)
for row in "${loads[@]}"; do
    IFS='|' read -r before said state <<<"$row"
    said=${said%"${said##*[! ]}"} state=${state%"${state##*[! ]}"}
    out=$(cd "$E2E_DIR/work" && HOOK=$HOOK PATH="$BUILD:$PATH" HOME="$E2E_DIR/home" zsh -f -i -c \
        'DEVUVA_IDLE=2; eval "$1"; source "$HOOK"; print -rn -- ${TMOUT-unset} ${+functions[TRAPALRM]}
            trap | grep " ALRM$" | sed "s/^/ /"' \
        _ "$before" 2>"$E2E_DIR/said" </dev/null) || e2e_fail "'$row': zsh ended with $?"
    if [[ -z $said ]]; then
        [[ ! -s $E2E_DIR/said ]] || e2e_fail "'$row': it said $(cat "$E2E_DIR/said")"
    else
        [[ $(wc -l <"$E2E_DIR/said") == 1 && $(cat "$E2E_DIR/said") == "devuva.plugin.zsh: $said"* ]] ||
            e2e_fail "'$row': it said $(cat "$E2E_DIR/said")"
    fi
    [[ $out == "$state" ]] || e2e_fail "'$row': $out, expected $state"
done
echo "PASS $E2E_NAME"
