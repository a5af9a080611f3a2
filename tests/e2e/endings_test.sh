# Every ending leaves the terminal as the normal end does, also where there is
# no alternate screen to leave (TERM=linux): the screen cleared, the cursor
# shown, the modes as they were, then the ending's own line. Keys typed while
# the program could not read them are not left for the shell.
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

# ending NAME STATUS ACTION [ROW ...]: a live run of TERM=linux ended by
# ACTION (a function), with the rows the screen then starts with.
ending() {
    local name=$1 status=$2 action=$3
    shift 3
    e2e_start linux
    e2e_start_live_run
    sleep 0.2
    "$action"
    e2e_wait_exit
    e2e_expect_status "$status"
    e2e_expect_sane
    expect_screen "$name" "$@"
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

ending "normal end" 0 quit
ending "Ctrl-C" 255 typed_break '\^C'
ending SIGTERM 143 term
ending SIGHUP 129 hangup
ending SIGINT 255 raised_break
ending "SIGTERM while stopped" 143 term_while_stopped

# The fatal error report: the record cannot be created, a directory has its name.
rm -f "$E2E_DIR/work/Devuva.pos"
mkdir "$E2E_DIR/work/Devuva.pos"
e2e_start linux
e2e_answer 3 " " 0
e2e_wait_exit
e2e_expect_status 5
e2e_expect_sane
expect_screen "fatal error" 'Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.' "devuva: .*"
echo "PASS $E2E_NAME"
