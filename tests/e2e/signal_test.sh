# Signals from outside, each on a run on a terminal and on a cast: SIGINT
# ends as a break (255, no "^C"), every other signal that would end the
# process (SIGQUIT too: from outside it is no fault) ends it with 128 + its
# number, the terminal put back (on the
# terminal) and no unfinished cast left (in the cast), the record holding
# whole frames. The fault signals end the process by the signal itself, once
# the terminal is put back or the unfinished cast removed. A signal ignored
# as the program starts stays ignored.
source "$(dirname "$0")/lib.sh"

# No core files from the fault signals.
command -v prlimit >/dev/null || e2e_fail "prlimit is missing (util-linux)"
E2E_PREFIX="prlimit --core=0:0"

# signal, and whether it is a fault's (the process dies of it)
signals=(
    "INT ending" "TERM ending" "HUP ending" "USR1 ending" "USR2 ending" "ALRM ending"
    "PIPE ending" "VTALRM ending" "PROF ending" "XCPU ending" "IO ending" "PWR ending"
    "STKFLT ending" "RTMIN ending" "RTMAX ending" "QUIT ending"
    "ILL fault" "TRAP fault" "ABRT fault" "BUS fault" "FPE fault" "SEGV fault"
    "SYS fault"
)

status_of() {
    if [[ $1 == INT ]]; then echo 255; else echo $((128 + $(kill -l "$1"))); fi
}

on_terminal() {
    local signal=$1 kind=$2 status
    status=$(status_of "$signal")
    rm -f "$E2E_DIR/work/Devuva.pos"
    e2e_start
    e2e_start_live_run
    e2e_signal "$signal"
    e2e_wait_exit
    e2e_expect_status "$status"
    e2e_expect_sane
    if e2e_capture | grep -qF '^C'; then e2e_fail "a ^C after SIG$signal"; fi
    [[ $kind == fault ]] || e2e_expect_whole_frames "$E2E_DIR/work/Devuva.pos"
}

caster=""
cast_cleanup() {
    [[ -n $caster ]] && kill -KILL "$caster" 2>/dev/null || true
    e2e_cleanup
}
trap cast_cleanup EXIT
more_than_the_record() { [[ $(ls -A "$1" | wc -l) -gt 1 && -s $1/Devuva.pos ]]; }

# A cast far too long to wait for; $2 and on: how env starts it.
start_cast() {
    local dir=$1
    shift
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && exec env "$@" -u TERM prlimit --core=0:0 "$E2E_BINARY" -c long.cast -m 2 -l -x \
        -d 10 --frames 2147483647 </dev/null 2>"$E2E_DIR/cast.err") &
    caster=$!
    # The cast's temporary file beside the record.
    e2e_until 10 "the cast did not start" more_than_the_record "$dir"
}

end_cast() {
    local signal=$1 status=$2 got
    kill -s "$signal" "$caster"
    set +e
    wait "$caster"
    got=$?
    set -e
    caster=""
    [[ $got == "$status" && ! -s $E2E_DIR/cast.err ]] ||
        e2e_fail "a cast and SIG$signal: status $got, expected $status, $(cat "$E2E_DIR/cast.err")"
}

in_cast() {
    local signal=$1 kind=$2 dir=$E2E_DIR/cast
    start_cast "$dir" --default-signal
    end_cast "$signal" "$(status_of "$signal")"
    [[ $(ls -A "$dir") == Devuva.pos ]] || e2e_fail "a cast and SIG$signal left $(ls -A "$dir")"
    [[ $kind == fault ]] || e2e_expect_whole_frames "$dir/Devuva.pos"
}

for entry in "${signals[@]}"; do
    read -r signal kind <<<"$entry"
    on_terminal "$signal" "$kind"
    in_cast "$signal" "$kind"
done

# Started with SIGUSR1 ignored, as nohup leaves SIGHUP: it stays ignored.
start_cast "$E2E_DIR/cast" --default-signal --ignore-signal=USR1
kill -s USR1 "$caster"
e2e_sleep_ms 300
kill -0 "$caster" 2>/dev/null || e2e_fail "an ignored SIGUSR1 ended the cast"
end_cast TERM 143
echo "PASS $E2E_NAME"
