# A replay of a huge record: the count reads it in pieces and looks at the
# signals and the keyboard between them, so SIGTERM, and Ctrl-C typed, end
# the program while it counts, on a terminal and in a cast. The record is a
# sparse file of 64 GiB of zero bytes (blanks to the reader), which the
# count would take a long while to get through; 2 s is a bound against a
# hang, not a speed check.
source "$(dirname "$0")/lib.sh"

# A program that does not answer would count on after the test: it goes too.
caster=""
count_cleanup() {
    [[ -s $E2E_DIR/pid ]] && kill -KILL "$(cat "$E2E_DIR/pid")" 2>/dev/null || true
    [[ -n $caster ]] && kill -KILL "$caster" 2>/dev/null || true
    e2e_cleanup
}
trap count_cleanup EXIT

count_then() {
    local sender=$1 status=$2 record="$E2E_DIR/work/Devuva.pos"
    mkdir -p "$E2E_DIR/work"
    rm -f "$record"
    truncate -s 64G "$record" || e2e_fail "no sparse file here"
    e2e_start
    e2e_answer 0 Enter 0
    e2e_sleep_ms 300
    [[ ! -s $E2E_DIR/status ]] || e2e_fail "the count was over before the $sender"
    local start=$(date +%s%N)
    if [[ $sender == C-c ]]; then e2e_keys C-c; else e2e_signal "$sender"; fi
    e2e_wait_exit 2
    local took_ms=$((($(date +%s%N) - start) / 1000000))
    e2e_expect_status "$status"
    e2e_expect_sane
    [[ $(stat -c %s "$record") == 68719476736 ]] || e2e_fail "the record changed"
    echo "$sender during the count: ended after ${took_ms} ms"
}

# The same count in a replay written as a cast, with no terminal: SIGINT,
# SIGTERM and SIGHUP end it as they end one on a terminal, with the signal's
# status, no cast and no temporary file of it left, the record as it was.
more_than_the_record() { [[ $(ls -A "$1" | wc -l) -gt 1 ]]; }

cast_count_then() {
    local signal=$1 status=$2 dir=$E2E_DIR/cast
    rm -rf "$dir" && mkdir "$dir"
    truncate -s 64G "$dir/Devuva.pos"
    # Every signal at its default action, as a shell started it in the foreground.
    (cd "$dir" && exec env --default-signal -u TERM "$E2E_BINARY" -c replay.cast -m 0 -r -x \
        </dev/null 2>"$E2E_DIR/cast.err") &
    caster=$!
    # The cast's temporary file is made before the count starts.
    e2e_until 10 "the cast did not start" more_than_the_record "$dir"
    e2e_sleep_ms 300
    kill -0 "$caster" 2>/dev/null || e2e_fail "the cast's count was over before SIG$signal"
    local start=$(date +%s%N)
    kill -s "$signal" "$caster"
    e2e_until 2 "SIG$signal did not end the cast's count" eval "! kill -0 $caster 2>/dev/null"
    local took_ms=$((($(date +%s%N) - start) / 1000000))
    set +e
    wait "$caster"
    local got=$?
    set -e
    [[ $got == "$status" && ! -s $E2E_DIR/cast.err ]] ||
        e2e_fail "SIG$signal during a cast's count: status $got, $(cat "$E2E_DIR/cast.err")"
    [[ $(ls -A "$dir") == Devuva.pos ]] || e2e_fail "SIG$signal during a cast's count left $(ls -A "$dir")"
    [[ $(stat -c %s "$dir/Devuva.pos") == 68719476736 ]] || e2e_fail "the cast changed the record"
    echo "SIG$signal during a cast's count: ended after ${took_ms} ms"
}

count_then TERM 143
count_then C-c 255
e2e_wait_for "^C"
cast_count_then INT 255
cast_count_then TERM 143
cast_count_then HUP 129
echo "PASS $E2E_NAME"
