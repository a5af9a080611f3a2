# bash completion for devuva(6). The options are those of `devuva --help`;
# the install test holds the two lists against each other. A value named FILE
# completes as a file name, the mode and the colour as their digits, any
# other value as nothing.

_devuva() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local options='-m --mode -l --live -r --replay -n --no-record -x --cross -t --text -f --record
        -d --delay -T --trail -s --saver -k --keep-inside
        -C --colour --color -F --fill -c --cast --frames --size -h --help -V --version'
    case $prev in
        -m | --mode)
            mapfile -t COMPREPLY < <(compgen -W '0 1 2 3' -- "$cur")
            return 0
            ;;
        -C | --colour | --color)
            mapfile -t COMPREPLY < <(compgen -W '0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15' -- "$cur")
            return 0
            ;;
        -f | --record | -c | --cast)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
        -t | --text | -d | --delay | -T | --trail | --frames | --size)
            COMPREPLY=()
            return 0
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    fi
    return 0
}
complete -F _devuva devuva
