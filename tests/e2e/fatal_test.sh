# The fatal I/O error report lands on the restored terminal: here the record
# file cannot be created because a directory has its name.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/work/Devuva.pos"
e2e_start
e2e_answer 3 " " 0
e2e_wait_exit
e2e_expect_status 5
e2e_expect_sane
[[ $(e2e_row 1) =~ ^"Runtime error 005 at "[0-9A-F]{4}:[0-9A-F]{4}\.$ ]] ||
    e2e_fail "report: $(e2e_row 1)"
echo "PASS $E2E_NAME"
