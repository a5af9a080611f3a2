# The command line without a terminal: usage errors, --help, --version and a
# replay refused for its record are all answered with standard input and
# output not a terminal and TERM unset, and touch no record. Each usage error
# is status 64, its reason as the first line of standard error and "Try
# 'devuva --help'." as the second, nothing on standard output.
set -euo pipefail

if [[ $# -lt 1 || ! -x $1 ]]; then
    echo "usage: bash $0 <path-to-devuva>" >&2
    exit 2
fi
binary=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/devuva-usage.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL (usage_test): $*" >&2
    exit 1
}
mkdir "$work/cwd"
cd "$work/cwd"
printf '7\r\n8\r\n' >Devuva.pos
record_before=$(sha256sum Devuva.pos)

# Runs the program as "$@" without a terminal; sets status, out and err.
run() {
    set +e
    env -u TERM LANG=C.UTF-8 LC_ALL=C.UTF-8 "$binary" "$@" </dev/null >"$work/out" 2>"$work/err"
    status=$?
    set -e
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

long_text=$(printf 'a%.0s' {1..126})
euro_text="$(printf 'a%.0s' {1..124})€"
# arguments (one string, split on "|") and the first line of standard error
cases=(
    "-q|unknown option '-q'"
    "-lq|unknown option '-q'"
    "--bogus|unknown option '--bogus'"
    "--re|option '--re' is ambiguous: --replay, --record"
    "--live=1|option '--live' takes no value"
    "-m|option '-m' needs a value"
    "--delay|option '--delay' needs a value"
    "-m|4|'-m' takes a mode from 0 to 3, not '4'"
    "--mode=12|'--mode' takes a mode from 0 to 3, not '12'"
    "-d|5|'-d' takes a pause from 10 to 10000 ms, not '5'"
    "-d|10001|'-d' takes a pause from 10 to 10000 ms, not '10001'"
    "-d|+100|'-d' takes a pause from 10 to 10000 ms, not '+100'"
    "-d| 100|'-d' takes a pause from 10 to 10000 ms, not ' 100'"
    "-T|0|'-T' takes a number of frames from 1 to 100000, not '0'"
    "--trail=100001|'--trail' takes a number of frames from 1 to 100000, not '100001'"
    "-T|+600|'-T' takes a number of frames from 1 to 100000, not '+600'"
    "-T|6e2|'-T' takes a number of frames from 1 to 100000, not '6e2'"
    "-T|option '-T' needs a value"
    "-C|16|'-C' takes a colour from 0 to 15, not '16'"
    "--colour=+7|'--colour' takes a colour from 0 to 15, not '+7'"
    "--color| 7|'--color' takes a colour from 0 to 15, not ' 7'"
    "--color|option '--color' needs a value"
    "-l|-r|'-l' and '-r' cannot be given together"
    "--replay|-l|'--replay' and '-l' cannot be given together"
    "-x|-t|Hi|'-x' and '-t' cannot be given together"
    "-k|-r|'-k' and '-r' cannot be given together"
    "-n|-r|'-n' and '-r' cannot be given together"
    "--replay|-m1|--no-record|-k|'--no-record' and '--replay' cannot be given together"
    "-n|-l|-f|run.pos|'-n' and '-f' cannot be given together"
    "--record=run.pos|-n|'-n' and '--record' cannot be given together"
    "--replay|-m1|--keep-inside|'--keep-inside' and '--replay' cannot be given together"
    "-f||'-f' takes a file name, not an empty one"
    "-t|${long_text}b|the text of '-t' is 127 characters long, more than the 126 the message prompt takes"
    "-t|${euro_text}|the text of '-t' is 127 characters long, more than the 126 the message prompt takes"
    "-m|2|Devuva.pos|unexpected argument 'Devuva.pos'"
    "--|-l|unexpected argument '-l'"
    "-m|9|-h|'-m' takes a mode from 0 to 3, not '9'"
    "-l|-r|-V|'-l' and '-r' cannot be given together"
    "-x|-t|a|-h|'-x' and '-t' cannot be given together"
    "-k|-r|--help|'-k' and '-r' cannot be given together"
    "-n|-r|-V|'-n' and '-r' cannot be given together"
    "-n|-f|run.pos|--help|'-n' and '-f' cannot be given together"
    "-c|a.cast|-s|-V|'-c' and '-s' cannot be given together"
    "-c|run.cast|-m|1|-l|a cast needs every question answered: -m, then -l, -n or -r, then -x or -t"
    "--cast=run.cast|-l|-x|a cast needs every question answered: -m, then -l, -n or -r, then -x or -t"
    "-c||-m|1|-l|-x|'-c' takes a file name, not an empty one"
    "-c|run.cast|-m1|-l|-x|-s|'-c' and '-s' cannot be given together"
    "--frames|10|-m1|-l|-x|'--frames' is the length of a live run written as a cast: it needs -l or -n, and -c"
    "-c|run.cast|--frames|10|-m1|-r|-x|'--frames' is the length of a live run written as a cast: it needs -l or -n, and -c"
    "-c|run.cast|-m1|-l|-x|--frames|0|'--frames' takes a number of frames from 1 to 2147483647, not '0'"
    "-c|run.cast|-m1|-l|-x|--frames=2147483648|'--frames' takes a number of frames from 1 to 2147483647, not '2147483648'"
    "-c|run.cast|-m1|-l|-x|--frames|42949672960|'--frames' takes a number of frames from 1 to 2147483647, not '42949672960'"
    "-c|Devuva.pos|-m|2|-r|-x|the cast 'Devuva.pos' and the record 'Devuva.pos' are the same file"
    "-c|./Devuva.pos|-m|2|-l|-x|the cast './Devuva.pos' and the record 'Devuva.pos' are the same file"
    "-c|$work/cwd/Devuva.pos|-m|2|-r|-x|the cast '$work/cwd/Devuva.pos' and the record 'Devuva.pos' are the same file"
    "-c|../links/record.pos|-m|2|-r|-x|the cast '../links/record.pos' and the record 'Devuva.pos' are the same file"
    "-c|s.pos|-f|s.pos|-m|2|-l|-x|--frames|30|the cast 's.pos' and the record 's.pos' are the same file"
    "-c|../links/cwd/s.pos|-f|./s.pos|-m|2|-l|-x|the cast '../links/cwd/s.pos' and the record './s.pos' are the same file"
    "--size|132x43|-F|'--size' is the screen of a cast that fills it: it needs -F and -c"
    "-c|run.cast|-m1|-l|-x|--size=132x43|'--size' is the screen of a cast that fills it: it needs -F and -c"
    "-c|run.cast|-m1|-l|-x|-F|a cast with -F needs the size of its screen: --size COLSxROWS"
    "-F|-c|run.cast|-m1|-l|-x|--size|79x24|'--size' takes COLSxROWS, 80x24 to 255x255, not '79x24'"
    "-F|-c|run.cast|-m1|-l|-x|--size|80x23|'--size' takes COLSxROWS, 80x24 to 255x255, not '80x23'"
    "-F|-c|run.cast|-m1|-l|-x|--size|256x100|'--size' takes COLSxROWS, 80x24 to 255x255, not '256x100'"
    "-F|-c|run.cast|-m1|-l|-x|--size|132X43|'--size' takes COLSxROWS, 80x24 to 255x255, not '132X43'"
    "-F|-c|run.cast|-m1|-l|-x|--size|132x|'--size' takes COLSxROWS, 80x24 to 255x255, not '132x'"
    "-F|-c|run.cast|-m1|-l|-x|--size|+132x43|'--size' takes COLSxROWS, 80x24 to 255x255, not '+132x43'"
    "-F|-c|run.cast|-m1|-l|-x|--size|132x43x2|'--size' takes COLSxROWS, 80x24 to 255x255, not '132x43x2'"
)
# A link to the record, and one to its directory, outside the current one.
mkdir "$work/links"
ln -s ../cwd/Devuva.pos "$work/links/record.pos"
ln -s ../cwd "$work/links/cwd"
for entry in "${cases[@]}"; do
    IFS='|' read -r -a fields <<<"$entry"
    want=${fields[-1]}
    unset 'fields[-1]'
    run "${fields[@]}"
    [[ $status == 64 ]] || fail "${fields[*]}: status $status, expected 64"
    [[ $(sed -n 1p "$work/err") == "devuva: $want" ]] || fail "${fields[*]}: stderr line 1: $(sed -n 1p "$work/err")"
    [[ $(sed -n 2p "$work/err") == "Try 'devuva --help'." ]] || fail "${fields[*]}: stderr line 2: $(sed -n 2p "$work/err")"
    [[ $(wc -l <"$work/err") == 2 && -z $out ]] || fail "${fields[*]}: more output than the two lines"
    [[ $(ls) == Devuva.pos && $(sha256sum Devuva.pos) == "$record_before" ]] ||
        fail "${fields[*]}: the record was touched"
done

# 126 characters after conversion, three of them from the one "€", are no error
# (the run then fails only for want of a terminal).
run -t "$(printf 'a%.0s' {1..123})€"
[[ $status == 1 && $err == "devuva: standard input and output must be a terminal" ]] ||
    fail "126 characters: status $status, $err"

# --help lists every option; -h and -V answer as soon as they are read.
run --help
[[ $status == 0 && -z $err ]] || fail "--help: status $status, $err"
[[ $(head -2 <<<"$out") == "Usage: devuva [-m N] [-l | -r | -n] [-x | -t TEXT] [-f FILE] [-d MS] [-T N]
              [-s] [-k] [-C N] [-F] [-c FILE [--frames N] [--size COLSxROWS]]" ]] ||
    fail "--help synopsis: $(head -2 <<<"$out")"
for option in -m,--mode -l,--live -r,--replay -n,--no-record -x,--cross -t,--text -f,--record -d,--delay \
    -T,--trail -s,--saver -k,--keep-inside -C,--colour -F,--fill -c,--cast -h,--help -V,--version; do
    grep -qE "^  ${option%,*}, ${option#*,}( |$)" <<<"$out" || fail "--help does not list $option"
done
grep -qE "^      --frames N " <<<"$out" || fail "--help does not list --frames"
grep -qE "^      --size COLSxROWS " <<<"$out" || fail "--help does not list --size"
grep -qE "^  -C, --colour N .*\(also --color\)" <<<"$out" || fail "--help does not name --color"
(($(awk '{ print length }' <<<"$out" | sort -n | tail -1) <= 80)) || fail "--help is wider than 80 columns"
# The keys and the exit statuses follow the options, each on a line of its
# own; an option they mention is one the list spells.
keys=$(sed -n '/^Keys while the item moves:$/,/^Exit status:$/p' <<<"$out")
statuses=$(sed -n '/^Exit status:$/,$p' <<<"$out")
for entry in "+ and -" 0 Ctrl-C "any key"; do
    [[ $keys == *$'\n'"  $entry  "* ]] || fail "--help does not list the key '$entry'"
done
for entry in 0 1 2-162 64 "128 + N" 255; do
    [[ $statuses == *$'\n'"  $entry  "* ]] || fail "--help does not list the exit status '$entry'"
done
listed=$(grep -oE '^  -[A-Za-z],' <<<"$out" | tr -d ' ,')
for named in $(grep -oE '(^|[ ,(])-[A-Za-z]\b' <<<"$keys$statuses" | tr -d ' ,(' | sort -u); do
    grep -qx -- "$named" <<<"$listed" || fail "--help's keys or statuses name $named, which it does not list"
done
# Nothing after them is read, and what a cast needs is not asked before them.
for args in "-h -m 9" "-h -n -r" "-c a.cast -h" "-n -l -k -F --help"; do
    read -r -a fields <<<"$args"
    run "${fields[@]}"
    [[ $status == 0 && $out == Usage:* && -z $err ]] || fail "$args: status $status, $err"
done
run -c a.cast -V
[[ $status == 0 && $out == "devuva "* && -z $err ]] || fail "-c a.cast -V: status $status, $err"
run -V
version=$(sed -n 's/^project(devuva .*VERSION \([0-9.]*\)).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[[ $status == 0 && $out == "devuva $version" && -z $err ]] || fail "-V: status $status, '$out', expected 'devuva $version'"

# A replay with every question answered and no record to read: one line and
# the file's error number, before any terminal is looked at.
run -m 1 -r -x -f missing.pos
[[ $status == 2 && $err == "devuva: cannot replay 'missing.pos': No such file or directory" ]] ||
    fail "a missing record: status $status, $err"
mkdir a-directory
run -m 1 -r -x --record=a-directory
[[ $status == 5 && $err == "devuva: cannot replay 'a-directory': "* ]] ||
    fail "a directory as the record: status $status, $err"
[[ $(sha256sum Devuva.pos) == "$record_before" ]] || fail "the record was touched"

# A run without a record (-n) has none for a cast to fall on: a cast may
# take the record's name.
mkdir "$work/no-record" && cd "$work/no-record"
printf '7\r\n8\r\n' >Devuva.pos
run -c Devuva.pos -n -m 2 -x --frames 3
[[ $status == 0 && -z $err && $(head -c 12 Devuva.pos) == '{"version": ' ]] ||
    fail "a cast at the record's name without a record: status $status, $err"
echo "PASS usage_test"
