#!/bin/sh
# devuva as the screen saver of tmux. The tmux plugin manager runs this file
# for `set -g @plugin '<owner>/devuva'`; by hand, `run-shell /path/to/devuva.tmux`
# (again after changing an option below, to take it).
#
# It reads these options and sets the global lock-after-time and lock-command
# from them, and no other option:
#
#   @devuva-idle-time  seconds without a key before the saver starts; 0 leaves
#                      the idle lock off (lock-session still starts it); 300
#   @devuva-options    the saver's options; the recipe below
#   @devuva-password   on: vlock asks for the password once the saver ends; off
#   @devuva-command    the program; devuva on PATH, else /usr/games/devuva,
#                      else the program built beside this file (build/devuva),
#                      or for this file installed in PREFIX/share/devuva,
#                      PREFIX/bin/devuva
#
# Whatever is wrong (a program or vlock not found, an idle time that is not a
# number) is said in a tmux message, and then nothing is changed: a lock
# asked to take a password never falls back to one that any key ends.

recipe='-s -k -n -F -T 600 -m 2 -x'
here=$(cd "$(dirname "$0")" && pwd -P)

option() { tmux show-options -gqv "$1"; }

# A message in the status line of the clients, for ten seconds. A server
# that is just starting reads its configuration before any client is
# attached, and a message then would reach no one: it waits for the first
# client, in the background, its output nowhere (run-shell waits for the
# end of what it reads).
say() {
    echo "devuva.tmux: $*" >&2
    # The message is a format, where # begins a substitution.
    message=$(printf 'devuva.tmux: %s' "$*" | sed 's/#/##/g')
    if [ -n "$(tmux list-clients -F x 2>/dev/null)" ]; then
        tmux display-message -d 10000 "$message" 2>/dev/null || tmux display-message "$message"
        return
    fi
    (
        while tmux list-clients -F x >/dev/null 2>&1; do
            if [ -n "$(tmux list-clients -F x 2>/dev/null)" ]; then
                tmux display-message -d 10000 "$message" 2>/dev/null || tmux display-message "$message"
                exit 0
            fi
            sleep 1
        done
    ) </dev/null >/dev/null 2>&1 &
}

# A word for sh -c: as it stands when it holds nothing the shell reads
# otherwise, else in single quotes.
quote() {
    case $1 in
    '' | *[!A-Za-z0-9_./:=+,@%-]*) printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")" ;;
    *) printf '%s' "$1" ;;
    esac
}

# The program's path: a name is looked up on PATH, a path taken if it is a
# program; a leading ~/ is the home directory, as the shell would read it.
find_program() {
    # shellcheck disable=SC2088 # a literal ~/ is what is looked for
    case $1 in
    '~/'*) set -- "$HOME/${1#'~/'}" ;;
    esac
    case $1 in
    */*) [ -f "$1" ] && [ -x "$1" ] && printf '%s' "$1" ;;
    *) command -v "$1" 2>/dev/null | grep '^/' ;;
    esac
}

idle=$(option @devuva-idle-time)
options=$(option @devuva-options)
password=$(option @devuva-password)
command=$(option @devuva-command)

idle=${idle:-300}
case $idle in
'' | *[!0-9]*) idle=bad ;;
*)
    idle=$(printf '%s' "$idle" | sed 's/^0*//')
    idle=${idle:-0}
    # tmux takes up to the largest int.
    { [ ${#idle} -le 10 ] && [ "$idle" -le 2147483647 ]; } || idle=bad
    ;;
esac
if [ "$idle" = bad ]; then
    say "@devuva-idle-time is '$(option @devuva-idle-time)', not a number of seconds" \
        "from 0 to 2147483647; nothing changed"
    exit 1
fi

case $password in
on | '') ;;
off) password= ;;
*)
    say "@devuva-password is '$password', not on or off; nothing changed"
    exit 1
    ;;
esac

if [ -n "$command" ]; then
    program=$(find_program "$command")
    if [ -z "$program" ]; then
        say "@devuva-command '$command' is not a program here; nothing changed"
        exit 1
    fi
else
    beside=$here/build/devuva
    case $here in
    */share/devuva) beside=${here%/share/devuva}/bin/devuva ;;
    esac
    program=$(find_program devuva || find_program /usr/games/devuva || find_program "$beside")
    if [ -z "$program" ]; then
        say "no devuva found (not on PATH, not /usr/games/devuva, not $beside);" \
            "set @devuva-command; nothing changed"
        exit 1
    fi
fi

# The options reach the client's shell as they stand, so that ~ and quotes
# mean there what they mean in lock-command itself. Any other character the
# shell reads (a ; or a # of the options, an unclosed quote) is kept inside
# an eval in a subshell of its own, where it can neither end the command early
# nor hide the vlock after it, and where a syntax error ends only the subshell.
options=${options:-$recipe}
case $options in
*[!A-Za-z0-9_./:=+,@%~\ -]*) saver="(eval $(quote "$(quote "$program") $options"))" ;;
*) saver="$(quote "$program") $options" ;;
esac

# After the saver, whatever its status, so that a saver that fails or is
# ended cannot give the session back without the password.
if [ "$password" = on ]; then
    vlock=$(find_program vlock)
    if [ -z "$vlock" ]; then
        say "@devuva-password is on, but vlock is not installed (Debian: vlock); nothing changed"
        exit 1
    fi
    saver="$saver; $(quote "$vlock")"
fi

tmux set-option -g lock-command "$saver" && tmux set-option -g lock-after-time "$idle"
