# The screen on terminals other than 80x25: at 80x24 rows 1 to 24 show and
# nothing else does (no notice), and on a larger terminal the screen stands
# in the middle, the rest blank in the terminal's own colours.
source "$(dirname "$0")/lib.sh"

# 80x24, the size terminals open at: the panel and the item, and no notice.
E2E_COLUMNS=80 E2E_ROWS=24 e2e_start
e2e_start_live_run
[[ $(e2e_row 1) == *"Mod: 3 ("[0-7]")" ]] || e2e_fail "80x24: panel row 1: $(e2e_row 1)"
[[ $(e2e_row 3) == *"Clr:   ■"* ]] || e2e_fail "80x24: panel row 3: $(e2e_row 3)"
# The item may start on row 25, which is not shown; in mode 3 its trail soon
# shows above it.
for ((i = 0; i < 200; ++i)); do
    grep -q X <<<"$(e2e_capture | tail -n +4)$(e2e_capture | head -3 | cut -c1-69)" && break
    sleep 0.05
done
((i < 200)) || e2e_fail "80x24: no X on the screen"
if e2e_capture | grep -q "needs a terminal"; then e2e_fail "80x24: the size notice shows"; fi
[[ $(e2e_capture | wc -l) -le 24 ]] || e2e_fail "80x24: more than 24 rows"
e2e_quit a

# 120x40: 20 columns and 7 rows around the screen, the odd row below it.
E2E_COLUMNS=120 E2E_ROWS=40 e2e_start
e2e_wait_for "Urcete mod (0,1,2,3) >"
[[ $(e2e_row 8) == "$(printf '%20s' '')Sporic v textovem rezimu" ]] ||
    e2e_fail "120x40: question screen not in the middle: $(e2e_row 8)"
e2e_answer 3 " " 0
e2e_wait_for "Mod:"
row=$(e2e_row 8)
[[ ${row:89:4} == "Mod:" ]] || e2e_fail "120x40: \"Mod:\" not at column 90 of row 8: '$row'"
for r in 1 7 33 40; do
    [[ -z $(e2e_row $r) ]] || e2e_fail "120x40: row $r outside the screen is not blank: $(e2e_row $r)"
done
if e2e_capture | cut -c101- | grep -q '[^ ]'; then e2e_fail "120x40: text right of the screen"; fi
# Nothing but the screen has colours: the rows around it are the terminal's own.
if e2e_capture_e | sed -n '1,7p;33,40p' | grep -q $'\e'; then
    e2e_fail "120x40: colours outside the screen"
fi
e2e_quit a
echo "PASS $E2E_NAME"
