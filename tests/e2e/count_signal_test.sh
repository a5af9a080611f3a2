# A replay of a huge record: the count reads it in pieces and looks at the
# signals and the keyboard between them, so SIGTERM, and Ctrl-C typed, end
# the program while it counts. The record is a sparse file of 64 GiB of
# zero bytes (blanks to the reader), which the count would take a long
# while to get through; 2 s is a bound against a hang, not a speed check.
source "$(dirname "$0")/lib.sh"

# A program that does not answer would count on after the test: it goes too.
count_cleanup() {
    [[ -s $E2E_DIR/pid ]] && kill -KILL "$(cat "$E2E_DIR/pid")" 2>/dev/null || true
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

count_then TERM 143
count_then C-c 255
e2e_wait_for "^C"
echo "PASS $E2E_NAME"
