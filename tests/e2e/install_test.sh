export LC_ALL=C.UTF-8
# (First, before bash parses anything in another locale: the page renders the
# same whatever the caller's locale is, or whether it has one.)
#
# Installed as a user gets it: `cmake --install --strip` of the build that
# made the program, as `make install` runs it, puts a stripped bin/devuva,
# share/man/man6/devuva.6, the bash completion
# share/bash-completion/completions/devuva, and the tmux plugin and the zsh
# hook in share/devuva (the plugin executable) under a prefix; the completion
# offers the program's options; the page names the version the program
# prints; man finds the page there and renders
# it without a warning, with the sections a user looks for; the installed
# program runs and refuses a standard input or output that is not a terminal
# with status 1 and a line on stderr. `make uninstall` then removes those
# files and nothing else. The build's manifest of an install the user made
# before is put back afterwards, for the user's own `make uninstall`.
set -euo pipefail

if [[ $# -lt 1 || ! -x $1 ]]; then
    echo "usage: bash $0 <path-to-devuva>" >&2
    exit 2
fi
build=$(dirname "$(realpath "$1")")
source=$(realpath "$(dirname "$0")/../..")
prefix=$(mktemp -d "${TMPDIR:-/tmp}/devuva-install.XXXXXX")
manifest=$build/install_manifest.txt
saved=$prefix.manifest
if [[ -f $manifest ]]; then cp -p "$manifest" "$saved"; fi
restore() {
    if [[ -f $saved ]]; then mv -f "$saved" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$prefix"
}
trap restore EXIT
fail() {
    echo "FAIL (install_test): $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" --strip >"$prefix/install.log" ||
    fail "cmake --install: $(cat "$prefix/install.log")"
[[ -x $prefix/bin/devuva ]] || fail "no bin/devuva"
[[ -x $prefix/share/devuva/devuva.tmux ]] || fail "share/devuva/devuva.tmux is missing or not executable"
page=$prefix/share/man/man6/devuva.6
[[ -f $page ]] || fail "no share/man/man6/devuva.6"
installed=$(find "$prefix" -type f ! -name install.log | sed "s|^$prefix/||" | sort | tr '\n' ' ')
[[ $installed == "bin/devuva share/bash-completion/completions/devuva share/devuva/devuva.plugin.zsh share/devuva/devuva.tmux share/man/man6/devuva.6 " ]] ||
    fail "installed: $installed"
version=$("$prefix/bin/devuva" --version)
title=$(head -n 1 "$page")
[[ $title =~ ^\.TH\ DEVUVA\ 6\ [0-9]{4}-[0-9]{2}-[0-9]{2}\ \"(.*)\"\ \"Games\ Manual\"$ &&
    ${BASH_REMATCH[1]} == "$version" ]] || fail "the page's title line '$title' does not name '$version'"
if command -v readelf >/dev/null; then
    ! readelf -S "$prefix/bin/devuva" | grep -q '\.symtab' || fail "the installed program is not stripped"
else
    echo "SKIP: whether the program is stripped: readelf is missing (Debian: binutils)"
fi

# The completion offers the options of --help and the digits of the mode and the colour.
completion=$prefix/share/bash-completion/completions/devuva
complete_words() {
    bash --norc --noprofile -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _devuva "$1"; echo "${COMPREPLY[*]}"' _ "$completion" "$@"
}
[[ $(complete_words "$prefix/bin/devuva" --re) == "--replay --record" ]] ||
    fail "completion of --re: $(complete_words "$prefix/bin/devuva" --re)"
[[ $(complete_words "$prefix/bin/devuva" -m "") == "0 1 2 3" ]] || fail "completion of -m"
[[ $(complete_words "$prefix/bin/devuva" --color 1) == "1 10 11 12 13 14 15" ]] ||
    fail "completion of --color 1: $(complete_words "$prefix/bin/devuva" --color 1)"
# Every option of --help, and nothing else, is offered for a lone "-".
help_options=$("$prefix/bin/devuva" --help | grep -oE -- '(^|[ ,])--?[A-Za-z][a-z-]*' | tr -d ' ,' |
    sort -u | tr '\n' ' ')
offered=$(complete_words "$prefix/bin/devuva" - | tr ' ' '\n' | sort -u | tr '\n' ' ')
[[ $offered == "$help_options" ]] ||
    fail "completion offers '$offered', --help lists '$help_options'"

if command -v man >/dev/null; then
    [[ $(MANPATH="$prefix/share/man" man -w devuva) == "$page" ]] || fail "man does not find the page"
    text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$prefix/warnings")
elif command -v groff >/dev/null; then
    text=$(groff -man -Tutf8 -ww "$page" 2>"$prefix/warnings")
else
    # Neither man nor groff here: the page's own headings and words, unrendered.
    echo "SKIP: the page rendered: neither man nor groff is installed (Debian: man-db), it is read unrendered"
    text=$(sed -e 's/^\.SH "\(.*\)"$/\1/' -e 's/^\.SH //' -e 's/\\-/-/g' "$page")
    : >"$prefix/warnings"
fi
[[ ! -s $prefix/warnings ]] || fail "the page renders with warnings: $(cat "$prefix/warnings")"
for heading in NAME SYNOPSIS DESCRIPTION QUESTIONS KEYS FILES "EXIT STATUS" TERMINAL ENVIRONMENT EXAMPLES; do
    grep -q "^$heading\$" <<<"$text" || fail "the page has no $heading section"
done
for phrase in "Devuva.pos" "lock-command 'devuva -s -k -n -F -T 600 -m 2 -x'" "devuva.tmux" "devuva.plugin.zsh" "Urcete mod (0,1,2,3) >" "Zachovat zaznam pohybu" \
    "--saver" "--record FILE" "--keep-inside" "--no-record" "--colour N" "vlock"; do
    grep -qF -- "$phrase" <<<"$text" || fail "the page does not mention $phrase"
done
# Every option that --help lists is in the page, as a whole word.
for option in $help_options; do
    grep -qE -- "(^|[^A-Za-z-])$option([^A-Za-z-]|\$)" <<<"$text" || fail "the page does not name $option"
done
# And in the README, which a user reads first.
for option in $help_options; do
    grep -qE -- "(^|[^A-Za-z-])$option([^A-Za-z-]|\$)" "$source/README.md" ||
        fail "README.md does not name $option"
done

# At any width no literal name is broken over two lines at a hyphen, neither
# a hyphen of its own nor one that hyphenation put in: each line that ends in
# a hyphen is joined to the next, the hyphen kept and dropped, and no name may
# run across the join. The names: the record's, the program's, the options of
# --help, the error texts and the other literals the page spells out, each
# as a whole word.
{
    printf '%s\n' Devuva.pos DEVUVA.POS devuva "Permission denied" "not a regular file" \
        "Runtime error" "is in use by another devuva" "cannot place the cursor" "cannot create" \
        xterm-256color lock-command lock-after-time devuva-lock lockscreen LOCKPRG
    tr ' ' '\n' <<<"$help_options" | grep .
} >"$prefix/names"
split_names() {
    sed 's/\xe2\x80\x90/-/g' | awk -v names="$prefix/names" '
        BEGIN { while ((getline name < names) > 0) list[++count] = name }
        { line[NR] = $0 }
        END {
            for (i = 1; i < NR; ++i) {
                left = line[i]
                sub(/[ \t]+$/, "", left)
                if (left !~ /-$/) continue
                right = line[i + 1]
                sub(/^[ \t]+/, "", right)
                gsub(/  +/, " ", left)
                gsub(/  +/, " ", right)
                for (kept = 0; kept <= 1; ++kept) {
                    head = kept ? left : substr(left, 1, length(left) - 1)
                    joined = head right
                    for (k = 1; k <= count; ++k) {
                        for (from = 1; (at = index(substr(joined, from), list[k])) > 0; from += at) {
                            start = from + at - 2
                            end = start + length(list[k])
                            # A whole name, not a piece of a longer word.
                            if (substr(joined, start, 1) ~ /[A-Za-z0-9_-]/ ||
                                substr(joined, end + 1, 1) ~ /[A-Za-z0-9_]/) continue
                            if (start < length(head) && length(head) < end)
                                print list[k] " (\"" line[i] "\")"
                        }
                    }
                }
            }
        }' | sort -u
}
if command -v man >/dev/null; then
    for width in 60 80 120; do
        split=$(MANWIDTH=$width man -l "$page" 2>/dev/null | split_names)
        [[ -z $split ]] || fail "at $width columns the page breaks at a hyphen: $split"
    done
else
    echo "SKIP: the page at 60, 80 and 120 columns: man is not installed (Debian: man-db)"
fi

status=0
"$prefix/bin/devuva" </dev/null >"$prefix/out" 2>"$prefix/err" || status=$?
[[ $status == 1 ]] || fail "status $status without a terminal, expected 1"
[[ ! -s $prefix/out ]] || fail "wrote to stdout without a terminal"
grep -q "must be a terminal" "$prefix/err" || fail "no message on stderr: $(cat "$prefix/err")"

: >"$prefix/bin/kept"
make -s -C "$source" BUILD="$build" uninstall >"$prefix/uninstall.log" 2>&1 ||
    fail "make uninstall: $(cat "$prefix/uninstall.log")"
left=$(find "$prefix" -type f ! -name '*.log' ! -name out ! -name err ! -name warnings ! -name names |
    sed "s|^$prefix/||" | sort | tr '\n' ' ')
[[ $left == "bin/kept " ]] || fail "left after make uninstall: $left"
echo "PASS install_test"
