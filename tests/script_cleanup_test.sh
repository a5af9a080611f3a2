# A real-terminal script that fails with everything it started still
# running (a child, a process that left its session, a tmux server and the
# program in its pane) and without its own cleanup: its status comes through,
# and afterwards none of those processes runs, its tmux socket and its
# scratch directory are gone.
set -euo pipefail
if [[ $# -lt 1 || ! -x $1 ]]; then
    echo "usage: bash $0 <path-to-devuva>" >&2
    exit 2
fi
notes=$(mktemp "${TMPDIR:-/tmp}/devuva-leaving.XXXXXX")
trap 'rm -f "$notes"' EXIT
fail() {
    echo "FAIL (script_cleanup_test): $*" >&2
    exit 1
}
status=0
bash "$(dirname "$0")/data/leaving_script.sh" "$1" "$notes" || status=$?
[[ $status == 3 ]] || fail "status $status, not the script's 3"
[[ $(grep -c '^[0-9]*$' "$notes") == 3 ]] || fail "the script did not start all it should: $(cat "$notes")"
for pid in $(grep '^[0-9]*$' "$notes"); do
    if [[ -e /proc/$pid ]] && [[ $(cut -d ' ' -f 3 "/proc/$pid/stat") != Z ]]; then
        fail "$pid still runs: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
    fi
done
socket=$(sed -n 's/^socket //p' "$notes")
scratch=$(sed -n 's/^scratch //p' "$notes")
[[ -n $socket && ! -e $socket ]] || fail "the tmux socket '$socket' is left"
[[ -n $scratch && ! -e $scratch ]] || fail "the scratch directory '$scratch' is left"
echo "PASS script_cleanup_test"
