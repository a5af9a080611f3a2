# Ctrl-C typed during a live run is the console's break: "^C" on the restored
# terminal, status 255, the terminal as it was, and the record holding whole
# lines only.
source "$(dirname "$0")/lib.sh"

e2e_start
e2e_start_live_run
sleep 0.3
e2e_keys C-c
e2e_wait_exit
e2e_expect_status 255
e2e_expect_sane
[[ $(e2e_row 1) == "^C" ]] || e2e_fail "no ^C on the restored terminal"
record=$E2E_DIR/work/Devuva.pos
[[ -s $record ]] || e2e_fail "the record is empty"
[[ $(tail -c 2 "$record" | od -An -c | tr -d ' ') == '\r\n' ]] || e2e_fail "the record ends in half a line"

# Ctrl-C at the question screen ends the same way.
e2e_start
e2e_wait_for "Urcete mod (0,1,2,3) >"
e2e_keys C-c
e2e_wait_exit
e2e_expect_status 255
e2e_expect_sane
[[ $(e2e_row 1) == "^C" ]] || e2e_fail "no ^C after a break at the question"

# A long pause set on the command line: Ctrl-C cuts it short and shows at
# once, not when the ten seconds are over.
E2E_ARGS="-m 3 -l -x -d 10000" e2e_start
e2e_wait_for "Mod:"
e2e_keys C-c
e2e_wait_exit 3
e2e_expect_status 255
e2e_expect_sane
[[ $(e2e_row 1) == "^C" ]] || e2e_fail "no ^C after a break in a long pause"
echo "PASS $E2E_NAME"
