# The fatal I/O error report lands on the restored terminal, and after it a
# line that says the same for a person: a record that cannot be created
# because a directory has its name (and a line on the ways around it), one that cannot be deleted at the quit
# question because it went away during the replay, and one that grows past
# the file-size limit (SIGXFSZ at its default action, which would kill a
# program that did not ignore it), also on a terminal without an alternate
# screen.
source "$(dirname "$0")/lib.sh"

expect_report() {
    local number=$1 line=$2
    e2e_wait_exit
    e2e_expect_status "$number"
    e2e_expect_sane
    [[ $(e2e_row 1) =~ ^"Runtime error $(printf %03d "$number") at "[0-9A-F]{4}:[0-9A-F]{4}\.$ ]] ||
        e2e_fail "report: $(e2e_row 1)"
    [[ $(e2e_row 2) == "$line" ]] || e2e_fail "the line for a person: $(e2e_row 2)"
    [[ $(e2e_row 3) == "${3-}" ]] || e2e_fail "the line after it: $(e2e_row 3)"
}

mkdir -p "$E2E_DIR/work/Devuva.pos"
e2e_start
e2e_answer 3 " " 0
expect_report 5 "devuva: cannot create 'Devuva.pos': not a regular file" \
    "devuva: -n runs without a record, -f FILE writes it elsewhere"

rmdir "$E2E_DIR/work/Devuva.pos"
for i in $(seq 1 50); do printf '%d\r\n%d\r\n' $((10 + i)) 5; done >"$E2E_DIR/work/Devuva.pos"
e2e_start
e2e_answer 3 Enter 0
e2e_wait_for "Prehravam ..."
rm "$E2E_DIR/work/Devuva.pos"
e2e_type 0
e2e_wait_for "Zachovat zaznam pohybu v souboru? (a,?)"
e2e_type n
expect_report 2 "devuva: cannot delete 'Devuva.pos': No such file or directory"

rm -f "$E2E_DIR/work/Devuva.pos"
E2E_PREFIX="env --default-signal=XFSZ prlimit --fsize=1024" E2E_ARGS="-m 2 -l -x -d 10" e2e_start
expect_report 101 "devuva: cannot write 'Devuva.pos': File too large"
[[ $(stat -c %s "$E2E_DIR/work/Devuva.pos") -le 1024 ]] || e2e_fail "the record passed the limit"

# Without an alternate screen the report goes on the screen as the run left
# it, from the terminal's own first column, on the row below the console's
# cursor. In mode 0 the frame that failed had cleared the screen and moved the
# cursor to the item's next place, but drawn neither the item nor the panel:
# the screen is blank but for the report, which stands on the screen's rows.
for size in 80x25 100x31; do
    rm -f "$E2E_DIR/work/Devuva.pos"
    columns=${size%x*} rows=${size#*x}
    top=$(((rows - 25) / 2))
    E2E_COLUMNS=$columns E2E_ROWS=$rows E2E_PREFIX="env --default-signal=XFSZ prlimit --fsize=1024" \
        E2E_ARGS="-k -m 0 -l -x -d 10" e2e_start linux
    e2e_wait_exit
    e2e_expect_status 101
    e2e_expect_sane
    pane=$(e2e_capture)
    report=$(grep -nE "^Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\.$" <<<"$pane" | cut -d: -f1) ||
        true
    [[ -n $report ]] || e2e_fail "$size: no report at the terminal's first column"
    ((report > top && report <= top + 26)) || e2e_fail "$size: the report on row $report"
    [[ $(e2e_row $((report + 1))) == "devuva: cannot write 'Devuva.pos': File too large" ]] ||
        e2e_fail "$size: the line for a person is not below the report"
    [[ -z $(sed "${report},$((report + 1))d" <<<"$pane" | tr -d ' \n') ]] ||
        e2e_fail "$size: the screen is not blank around the report"
    echo "  $size without an alternate screen: on the screen the failed frame cleared"
done
echo "PASS $E2E_NAME"
