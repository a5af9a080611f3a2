# A run without a record where its user may write nothing: as nobody, in a
# directory of root's of mode 555, a live run with -n (and -k) shows its
# frames, ends on "0" at once with status 0 and the terminal given back, and
# leaves no file; the same run with a record ends there with error 5 before
# anything is shown. A cast with -n started there writes its cast elsewhere
# and no record. Needs root and a nobody who can run a copy of the program;
# skips otherwise, with the reason.
source "$(dirname "$0")/lib.sh"

e2e_nobody_ready || e2e_skip_all "$E2E_NOBODY_WHY"
chmod 755 "$E2E_DIR"
work=$E2E_DIR/work
mkdir -p "$work"
chmod 555 "$work"
if $E2E_NOBODY_PREFIX touch "$work/probe" 2>/dev/null; then
    e2e_fail "nobody may write in $work"
fi

run_as_nobody() {
    E2E_PREFIX=$E2E_NOBODY_PREFIX E2E_BINARY=$E2E_NOBODY_BINARY E2E_ARGS="$*" e2e_start
}

run_as_nobody -n -k -m 2 -x
e2e_wait_for "Mod: 2"
e2e_sleep_ms 300
e2e_shows "Poz:" || e2e_fail "no panel"
e2e_type 0
e2e_wait_exit
e2e_expect_status 0
e2e_expect_sane
e2e_hides "Zachovat" || e2e_fail "the quit question showed"
[[ -z $(ls -A "$work") ]] || e2e_fail "the run left $(ls -A "$work")"

# With a record the same place refuses the run.
run_as_nobody -s -m 2 -l -x
e2e_wait_exit
e2e_expect_status 5
e2e_shows "Runtime error 005" || e2e_fail "no error report"

# A cast: the cast in a directory nobody owns, the run in the one nobody may
# not write.
casts=$E2E_DIR/casts
mkdir "$casts"
chown 65534:65534 "$casts"
set +e
(cd "$work" && unset TERM && e2e_as_nobody -c "$casts/run.cast" -m 1 -n -x --frames 20 \
    </dev/null >/dev/null 2>"$E2E_DIR/err")
status=$?
set -e
[[ $status == 0 && ! -s $E2E_DIR/err ]] || e2e_fail "the cast: status $status, $(cat "$E2E_DIR/err")"
[[ $(ls -A "$casts") == run.cast && $(wc -l <"$casts/run.cast") == 21 ]] ||
    e2e_fail "the cast: $(ls -A "$casts")"
[[ -z $(ls -A "$work") ]] || e2e_fail "the cast left $(ls -A "$work")"
echo "PASS $E2E_NAME"
