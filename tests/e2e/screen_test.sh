# The question screen and a live run as a terminal shows them: texts in place,
# glyphs as UTF-8, colours as the PC palette's, the cursor hidden while the
# item moves, and a normal end that leaves the terminal as it was.
source "$(dirname "$0")/lib.sh"

e2e_start tmux-256color
e2e_wait_for "Urcete mod (0,1,2,3) >"
[[ $(e2e_row 1) == "Sporic v textovem rezimu" ]] || e2e_fail "row 1"
[[ $(e2e_row 2) == "0 - Konec; Pro mody 0 a 3 plati: +/-  zmena barvy" ]] || e2e_fail "row 2"
# (capture-pane leaves out trailing blanks)
[[ $(e2e_row 5) == "  Urcete mod (0,1,2,3) >" ]] || e2e_fail "mode prompt not at (3,5)"
[[ "$(e2e_flag cursor_x),$(e2e_flag cursor_y)" == "25,4" ]] || e2e_fail "cursor not behind the prompt"
[[ $(e2e_flag alternate_on) == 1 ]] || e2e_fail "not on the alternate screen"
[[ $(e2e_flag keypad_cursor_flag) == 0 ]] || e2e_fail "cursor keys in application mode"

e2e_answer 3 " " 0
e2e_wait_for "Clr:"

# The panel: white labels (DOS 15 = terminal 15), yellow values (DOS 14 =
# terminal 11), the direction in light red (DOS 12 = terminal 9), the swatch
# cp437 254 as U+25A0, all on black.
panel=$(e2e_capture_e | head -3)
grep -q $'\e\\[40m' <<<"$panel" || e2e_fail "no black background: $(cat -v <<<"$panel")"
grep -q $'\e\\[97mMod: \e\\[93m3' <<<"$panel" || e2e_fail "panel colours: $(cat -v <<<"$panel")"
grep -q $'\e\\[91m[0-7]\e\\[97m)' <<<"$panel" || e2e_fail "direction colour: $(cat -v <<<"$panel")"
swatch_row=$(e2e_row 3)
[[ ${swatch_row:69} == "Clr:   ■"* ]] ||
    e2e_fail "swatch: '${swatch_row:69}'"
# The item may start under the panel; in mode 3 its trail soon shows beside it.
for ((i = 0; i < 60; ++i)); do
    grep -q 'X' <<<"$(e2e_capture | tail -n +4)$(e2e_capture | head -3 | cut -c1-69)" && break
    sleep 0.05
done
((i < 60)) || e2e_fail "no X on the screen"
[[ $(e2e_flag cursor_flag) == 0 ]] || e2e_fail "cursor shown during the run"
# Nothing outside the 80 columns and 25 rows, and no raw control bytes.
if e2e_capture | LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f]'; then e2e_fail "control bytes shown"; fi

e2e_type 0
e2e_wait_for "Zachovat zaznam pohybu v souboru? (a,?)"
[[ $(e2e_flag cursor_flag) == 1 ]] || e2e_fail "cursor hidden at the quit question"
e2e_type a
e2e_wait_exit
e2e_expect_status 0
e2e_expect_sane
[[ -s $E2E_DIR/work/Devuva.pos ]] || e2e_fail "the record was not kept"
echo "PASS $E2E_NAME"
