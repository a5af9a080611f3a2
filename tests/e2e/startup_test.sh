# Refusals at start-up: standard input or output not a terminal, a terminal
# type without a terminfo entry, and one that cannot place the cursor. Each is
# one line and status 1, and the terminal is left as it was.
source "$(dirname "$0")/lib.sh"

want="devuva: standard input and output must be a terminal"
for redirect in "</dev/null" ">/dev/null" "</dev/null >/dev/null"; do
    set +e
    message=$(eval "'$E2E_BINARY' $redirect" 2>&1)
    status=$?
    set -e
    [[ $status == 1 ]] || e2e_fail "status $status with $redirect"
    [[ $message == "$want" ]] || e2e_fail "message '$message' with $redirect"
done

e2e_start no-such-terminal C.UTF-8
e2e_wait_exit
e2e_expect_status 1
e2e_expect_sane
[[ $(e2e_row 1) == 'devuva: unknown terminal type "no-such-terminal" (no terminfo entry)' ]] ||
    e2e_fail "message: $(e2e_row 1)"
[[ -z $(e2e_row 2) ]] || e2e_fail "more than one line"

e2e_start dumb C.UTF-8
e2e_wait_exit
e2e_expect_status 1
e2e_expect_sane
[[ $(e2e_row 1) == "devuva: terminal 'dumb' cannot place the cursor" ]] || e2e_fail "dumb: $(e2e_row 1)"
[[ -z $(e2e_row 2) ]] || e2e_fail "dumb: more than one line"
echo "PASS $E2E_NAME"
