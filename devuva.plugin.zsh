# devuva as the screen saver of an idle zsh prompt. Load it from ~/.zshrc
# (`source /path/to/devuva.plugin.zsh`, or through a plugin manager):
#
#   DEVUVA_IDLE     seconds at a prompt without a key before the saver starts,
#                   read as this file loads; 0 installs nothing; 300
#   DEVUVA_OPTIONS  the saver's options, read each time it starts; the recipe
#
# The program is devuva on PATH, else /usr/games/devuva, else the one built
# beside this file (build/devuva), or for this file installed in
# PREFIX/share/devuva, PREFIX/bin/devuva; looked for as this file loads.
#
# zsh's own idle timer does it: with TMOUT set, a prompt left alone for TMOUT
# seconds raises SIGALRM, and TRAPALRM runs the saver; the first key ends it
# (-s) and the prompt is drawn again with the line as it was typed. Both are
# the shell's one timer, so where TMOUT is set (an idle logout) or an ALRM trap
# is there already, nothing is installed and one line says so.

() {
    emulate -L zsh
    # The trap set or taken away here outlasts this function.
    setopt no_local_traps
    [[ -o interactive ]] || return 0
    local here=${${(%):-%x}:A:h} idle=${DEVUVA_IDLE-300} line

    # Loaded again: its own timer gives way to the new settings.
    if [[ -n ${_devuva_trap-} && ${functions[TRAPALRM]-} == "$_devuva_trap" ]]; then
        unfunction TRAPALRM
        unset TMOUT
    fi
    unset _devuva_trap

    if [[ $idle != <-> ]]; then
        print -ru2 -- "devuva.plugin.zsh: DEVUVA_IDLE is '$idle', not a number of seconds; no saver"
        return 1
    fi
    (( idle = 10#$idle ))
    (( idle > 0 )) || return 0

    # A trap set with the trap builtin is no function: its listing shows it.
    local taken=
    trap | while IFS= read -r line; do [[ $line == *' ALRM' ]] && taken='a trap on ALRM is set'; done
    (( ${+functions[TRAPALRM]} )) && taken='TRAPALRM is defined'
    (( ${+TMOUT} )) && taken='TMOUT is set'
    if [[ -n $taken ]]; then
        print -ru2 -- "devuva.plugin.zsh: $taken, and the shell has one idle timer; no saver"
        return 1
    fi

    local program beside=$here/build/devuva
    [[ $here == */share/devuva ]] && beside=${here%/share/devuva}/bin/devuva
    for program in ${commands[devuva]-} /usr/games/devuva $beside; do
        [[ -n $program && -f $program && -x $program ]] && break
        program=
    done
    if [[ -z $program ]]; then
        print -ru2 -- "devuva.plugin.zsh: no devuva found (not on PATH, not /usr/games/devuva, not $beside); no saver"
        return 1
    fi

    typeset -g _devuva_program=$program _devuva_idle=$idle
    typeset -g _devuva_recipe='-s -k -n -F -T 600 -m 2 -x'
    TRAPALRM() { _devuva_alarm }
    typeset -g _devuva_trap=$functions[TRAPALRM]
    typeset -g TMOUT=$idle
}

# The alarm comes TMOUT seconds after the prompt, whatever was typed since; the
# terminal's idle time (which the kernel keeps to a few seconds) says whether
# the line was left alone that long, and if not the next alarm comes when it
# would have been. A nonzero status of a trap would count as an interrupt, so
# it always returns 0.
_devuva_alarm() {
    emulate -L zsh
    # Only while the line editor waits for a key at a prompt.
    zle || return 0
    if (( TTYIDLE >= 0 && TTYIDLE < _devuva_idle )); then
        TMOUT=$(( _devuva_idle - TTYIDLE ))
        return 0
    fi
    TMOUT=$_devuva_idle
    # The options as a command line of their own, so quotes and ~ work in them.
    eval "${(q)_devuva_program} ${DEVUVA_OPTIONS:-$_devuva_recipe}" <$TTY >$TTY
    zle .reset-prompt
    return 0
}
