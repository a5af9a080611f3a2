# Every ending leaves the terminal as the normal end does: the cursor shown,
# the modes as they were, the terminal's own colours, then the ending's own
# line. Keys typed while the program could not read them are not left for the
# shell. Where there is no alternate screen to leave (TERM=linux) the screen
# stays as the program left it: the last frame, with a break's "^C" and line
# end at the console's cursor, as the old console had them.
source "$(dirname "$0")/lib.sh"

# The pane after an ending: its first rows as given, then blank to row 25.
expect_screen() {
    local what=$1 r
    shift
    local -a want=("$@")
    for ((r = 1; r <= 25; ++r)); do
        local row
        row=$(e2e_row "$r")
        if ((r <= ${#want[@]})); then
            [[ $row =~ ^${want[r - 1]}$ ]] || e2e_fail "$what: row $r is '$row', not '${want[r - 1]}'"
        else
            [[ -z $row ]] || e2e_fail "$what: row $r is not blank: '$row'"
        fi
    done
}

# The pane after an ending that keeps the last frame: the panel still in its
# corner and the cursor at the console's: behind the "X" the break cut short,
# with "^C" there and the cursor at the start of the terminal's next row, or,
# for a signal taken in the pause, behind the panel, nothing written. A pane
# larger than the screen has it in the middle.
expect_last_frame() {
    local what=$1 caret=$2 x y pane before
    local left=$(((${E2E_COLUMNS:-80} - 80) / 2)) top=$(((${E2E_ROWS:-25} - 25) / 2))
    pane=$(e2e_capture)
    # The item goes over one of the panel's rows at most.
    [[ $pane == *"Poz: "* || $pane == *"Clr: "* ]] || e2e_fail "$what: the panel is gone"
    x=$(e2e_flag cursor_x)
    y=$(e2e_flag cursor_y)
    if [[ $caret == yes ]]; then
        # The rows one after another, as the console wraps them.
        # Padded by characters: printf pads by bytes, and the panel's colour
        # swatch is three of them.
        local flat="" row
        while IFS= read -r row; do
            row=${row:left:80}
            flat+=$row$(printf '%*s' $((80 - ${#row})) '')
        done < <(sed -n "$((top + 1)),$((top + 25))p" <<<"$pane")
        before=${flat%%"^C"*}
        [[ $before != "$flat" && ${flat#*"^C"} != *"^C"* ]] || e2e_fail "$what: not one ^C"
        [[ $before == *X ]] || e2e_fail "$what: the ^C is not behind the item"
        # Its line end leaves the cursor at the terminal's first column, where
        # the shell goes on, on the row after the one behind its "C": a "C" in
        # the last column has wrapped it a row on.
        ((x == 0 && y == top + (${#before} + 2) / 80 + 1)) ||
            e2e_fail "$what: the cursor ($x,$y) is not at the start of the row after the ^C"
    else
        [[ $pane != *"^C"* ]] || e2e_fail "$what: a ^C was written"
        # The panel's direction, drawn last, leaves the console's cursor
        # behind its digit.
        before=$(e2e_row 1)
        ((y == 0)) && [[ $before =~ Mod:\ 3\ \([0-9]\)$ && ${before:x-1:2} =~ ^[0-9]\)$ ]] ||
            e2e_fail "$what: the cursor ($x,$y) is not behind the direction"
    fi
}

# ending NAME STATUS ACTION CHECK [ARG ...]: a live run of TERM=linux ended by
# ACTION (a function), then CHECK run with NAME and the ARGs on the pane.
ending() {
    local name=$1 status=$2 action=$3 check=$4
    shift 4
    e2e_start linux
    e2e_start_live_run
    sleep 0.2
    "$action"
    e2e_wait_exit
    e2e_expect_status "$status"
    e2e_expect_sane
    "$check" "$name" "$@"
    echo "  $name: as the normal end"
}

quit() { e2e_type 0; e2e_wait_for "Zachovat zaznam"; e2e_type a; }
typed_break() { e2e_keys C-c; }
term() { e2e_signal TERM; }
hangup() { e2e_signal HUP; }
raised_break() { e2e_signal INT; }
# Stopped, keys typed that it cannot read, ended while stopped, continued.
term_while_stopped() {
    e2e_signal STOP
    e2e_wait_stopped
    e2e_type "echo typed at the saver"
    e2e_keys Enter
    e2e_signal TERM
    e2e_continue
}

# The quit question clears the screen itself.
ending "normal end" 0 quit expect_screen
ending "Ctrl-C" 255 typed_break expect_last_frame yes
E2E_COLUMNS=100 E2E_ROWS=31 ending "Ctrl-C, the screen centred" 255 typed_break \
    expect_last_frame yes
ending SIGTERM 143 term expect_last_frame no
ending SIGHUP 129 hangup expect_last_frame no
ending SIGINT 255 raised_break expect_last_frame no
# Ended as it is continued, before it draws again: the screen as the shell
# left it meanwhile (cleared, the keys typed echoed), not cleared again.
ending "SIGTERM while stopped" 143 term_while_stopped expect_screen "echo typed at the saver"

# The fatal error report: the record cannot be created, a directory has its
# name. The record is made once the questions have cleared the console's
# screen: the terminal is brought to that cleared screen before the report,
# which starts at the console's cursor, on the screen's first row, at the
# terminal's own first column, the screen centred or not, and nothing of the
# questions is left around it.
rm -f "$E2E_DIR/work/Devuva.pos"
mkdir "$E2E_DIR/work/Devuva.pos"
for size in 80x25 100x31; do
    E2E_COLUMNS=${size%x*} E2E_ROWS=${size#*x} e2e_start linux
    e2e_answer 3 " " 0
    e2e_wait_exit
    e2e_expect_status 5
    e2e_expect_sane
    top=$(((${size#*x} - 25) / 2))
    pane=$(e2e_capture)
    sed -n "$((top + 1)),$((top + 3))p" <<<"$pane" | {
        IFS= read -r report && IFS= read -r line && IFS= read -r wayOut &&
            [[ $report =~ ^"Runtime error 005 at "[0-9A-F]{4}:[0-9A-F]{4}\.$ &&
                $line == "devuva: cannot create 'Devuva.pos': not a regular file" &&
                $wayOut == "devuva: -n runs without a record, -f FILE writes it elsewhere" ]]
    } || e2e_fail "fatal error at $size: the report is not at the screen's first row"
    [[ -z $(sed "$((top + 1)),$((top + 3))d" <<<"$pane" | tr -d ' \n') ]] ||
        e2e_fail "fatal error at $size: the cleared screen is not blank around the report"
    echo "  fatal error at $size: on the cleared screen, at the console's cursor"
done
echo "PASS $E2E_NAME"
