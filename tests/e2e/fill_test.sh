# The whole terminal (-F): on a pane of 200x50 the panel stands in the
# top-right corner ("Mod:" at column 190 of row 1) and a replay's bar on row
# 50; a replay written as a cast of 132x43 (-F --size 132x43) and played by
# the real asciinema into a pane of 132x43 ends on the screen that the same
# replay leaves on a 132x43 terminal.
source "$(dirname "$0")/lib.sh"

command -v asciinema >/dev/null || e2e_fail "asciinema is missing (apt-get install asciinema; ./run test installs it)"

work=$E2E_DIR/work

# A live run at 200x50, kept for the replay below.
E2E_COLUMNS=200 E2E_ROWS=50 E2E_ARGS="-F -m 3 -l -x -d 20" e2e_start
e2e_wait_for "Mod:"
row=$(e2e_row 1)
[[ ${row:189:4} == "Mod:" ]] || e2e_fail "200x50: \"Mod:\" not at column 190 of row 1: '$row'"
[[ $(e2e_row 3) == *"Clr:   ■" && ${#row} -le 200 ]] || e2e_fail "200x50: panel row 3: $(e2e_row 3)"
e2e_sleep_ms 400
e2e_quit a
[[ -s $work/Devuva.pos ]] || e2e_fail "200x50: no record kept"

# Its replay: the bar and the percentage on row 50.
E2E_COLUMNS=200 E2E_ROWS=50 E2E_ARGS="-F -m 0 -r -x -d 20" e2e_start
e2e_wait_for "100%" 20
bar=$(e2e_row 50)
[[ ${bar:2:1} == "[" && ${bar:54:1} == "]" && ${bar:56:4} == "100%" ]] ||
    e2e_fail "200x50: the bar is not on row 50: '$bar'"
# Row 25 holds no part of the bar (the replayed "X" itself may stand there).
[[ $(e2e_row 25) != *[\[\]%]* ]] || e2e_fail "200x50: the bar is on row 25: $(e2e_row 25)"
e2e_type " "
e2e_wait_exit
e2e_expect_status 0

# Waits up to 5 s for the panel's "Mod:" at column $1 of row 1, which a
# resize moves at the next frame; $row is row 1 as last read.
panel_at() {
    local i
    for ((i = 0; i < 50; ++i)); do
        row=$(e2e_row 1)
        [[ ${row:$(($1 - 1)):4} == "Mod:" ]] && return 0
        sleep 0.1
    done
    return 1
}

# A resize: the screen takes the new size at the next frame, the panel at the
# new corner and its old place blank (mode 3 keeps the screen); below 80x24
# the notice, and the size taken again once the pane is large enough.
E2E_COLUMNS=100 E2E_ROWS=30 E2E_ARGS="-F -m 3 -l -x" e2e_start
e2e_wait_for "Mod:"
e2e_tmux resize-window -t e2e -x 140 -y 40
panel_at 130 || e2e_fail "140x40: \"Mod:\" not at column 130: '$row'"
for r in 1 2 3; do
    row=$(e2e_row $r)
    [[ ${row:89:11} != *:* ]] || e2e_fail "140x40: the old panel stays on row $r: '${row:89:11}'"
done
e2e_tmux resize-window -t e2e -x 60 -y 20
e2e_wait_for "needs a terminal" 5
e2e_tmux resize-window -t e2e -x 90 -y 26
panel_at 80 || e2e_fail "90x26: \"Mod:\" not at column 80: '$row'"
# Back to the size it started at, which the terminal's modes hold.
e2e_tmux resize-window -t e2e -x 100 -y 30
panel_at 90 || :
e2e_quit a

# A record that reaches the far columns and rows of a 132x43 screen and goes
# past them, where the "X" goes behind the bar's "%".
{
    for i in $(seq 1 20); do printf '%d\r\n%d\r\n' $((i * 6)) $((i * 2)); done
    printf '131\r\n42\r\n132\r\n43\r\n104\r\n43\r\n200\r\n3\r\n'
} >"$work/Devuva.pos"
options=(-F -m 3 -r -x -d 20)

E2E_COLUMNS=132 E2E_ROWS=43 E2E_ARGS="${options[*]}" e2e_start xterm-256color
e2e_wait_for "100%" 10
on_terminal=$(e2e_settled_capture e2e)
e2e_type " "
e2e_wait_exit
e2e_expect_status 0

(cd "$work" && env -u TERM LANG=C.UTF-8 LC_ALL=C.UTF-8 "$E2E_BINARY" -c fill.cast --size 132x43 \
    "${options[@]}" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err") ||
    e2e_fail "the cast: status $?, $(cat "$E2E_DIR/err")"
header=$(head -1 "$work/fill.cast")
[[ $header == *'"width": 132, "height": 43'* || $header == *'"width":132,"height":43'* ]] ||
    e2e_fail "the cast's header: $header"
[[ $header == *'"title": "devuva -m 3 -r -x -d 20 -F --size 132x43"'* ||
    $header == *'"title":"devuva -m 3 -r -x -d 20 -F --size 132x43"'* ]] ||
    e2e_fail "the cast's title: $header"
# The last event leaves the player's cursor at the start of row 43.
tail -1 "$work/fill.cast" | grep -qF '\u001b[43;1H' || e2e_fail "the last event does not end on row 43"
e2e_tmux new-session -d -s play -x 132 -y 43 \
    "asciinema cat '$work/fill.cast' && touch '$E2E_DIR/played'; exec sleep 3600"
e2e_until 10 "asciinema cat did not play the cast" test -e "$E2E_DIR/played"
played=$(e2e_settled_capture play)
if [[ $played != "$on_terminal" ]]; then
    diff -u <(printf '%s\n' "$on_terminal" | cat -v) <(printf '%s\n' "$played" | cat -v) >&2 || true
    e2e_fail "the played cast does not end as the 132x43 terminal did"
fi
[[ $(e2e_tmux capture-pane -p -t play | sed -n 43p) == *"] 100%X"* ]] ||
    e2e_fail "not the replay's last screen: $(e2e_tmux capture-pane -p -t play | sed -n 43p)"
echo "PASS $E2E_NAME"
