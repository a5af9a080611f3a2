# Signals from outside: SIGTERM and SIGHUP end with 128 + the number, SIGINT
# as a break without a message; the terminal is put back every time.
source "$(dirname "$0")/lib.sh"

expect_ending() {
    local signal=$1 status=$2
    e2e_start
    e2e_start_live_run
    e2e_signal "$signal"
    e2e_wait_exit
    e2e_expect_status "$status"
    e2e_expect_sane
    if e2e_capture | grep -qF '^C'; then e2e_fail "a ^C after SIG$signal"; fi
}

expect_ending TERM 143
expect_ending HUP 129
expect_ending INT 255
echo "PASS $E2E_NAME"
