# bash completion for devuva(6). The options are read from `devuva --help`,
# which the program builds from its own option table, so this file never
# lists them: a value named FILE completes as a file name, the mode as its
# four digits, any other value as nothing.

_devuva_help() {
    "$1" --help 2>/dev/null | sed -n 's/^  \(-[A-Za-z], \)\{0,1\}\(--[a-z-]*\)\( [A-Z]*\)\{0,1\}  .*$/\1\2\3/p'
}

_devuva() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local line options=() value=""
    while IFS= read -r line; do
        # line: "-m, --mode N", "-l, --live" or "--frames N"
        local names=${line%% [A-Z]*} name
        names=${names//,/}
        for name in $names; do
            options+=("$name")
            [[ $name == "$prev" && $line == *" "[A-Z]* ]] && value="$name ${line##* }"
        done
    done < <(_devuva_help "$1")

    if [[ -n $value ]]; then
        case $value in
            "-m N" | "--mode N") mapfile -t COMPREPLY < <(compgen -W '0 1 2 3' -- "$cur") ;;
            *" FILE")
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                ;;
            *) COMPREPLY=() ;;
        esac
        return 0
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
    fi
    return 0
}
complete -F _devuva devuva
