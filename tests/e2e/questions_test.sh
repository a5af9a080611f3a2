# The question screen as a person meets it without a record: Enter at the
# replay question reports the missing file on row 7 and a live run follows;
# the message typed at row 9, with an edit, is what then moves.
source "$(dirname "$0")/lib.sh"

e2e_start tmux-256color
e2e_wait_for "Urcete mod (0,1,2,3) >"
e2e_type 4
e2e_type q
sleep 0.2
[[ $(e2e_row 5) == "  Urcete mod (0,1,2,3) >" ]] || e2e_fail "a refused key was echoed"
e2e_type 2
e2e_wait_for "Pokud chcete zopakovat ulozeny zaznam, stisknete Enter"
[[ $(e2e_row 5) == "  Urcete mod (0,1,2,3) > 2" ]] || e2e_fail "mode not echoed"
e2e_keys Enter
e2e_wait_for "Soubor DEVUVA.POS neexistuje!"
[[ $(e2e_row 7) == "  Soubor DEVUVA.POS neexistuje!" ]] || e2e_fail "message not on row 7"
[[ $(e2e_row 8) == "  Co chcete zobrazovat? (0 - 'X', ? - 'Vasi zpravu') >" ]] ||
    e2e_fail "display question not on row 8"
e2e_type m
e2e_wait_for "Napiste Vas text >"
[[ $(e2e_row 8) == "  Co chcete zobrazovat? (0 - 'X', ? - 'Vasi zpravu') > m" ]] ||
    e2e_fail "display answer not echoed"
e2e_type "Ahojj"
e2e_keys BSpace
e2e_wait_for "Napiste Vas text > Ahoj"
sleep 0.2
[[ $(e2e_row 9) == "  Napiste Vas text > Ahoj" ]] || e2e_fail "Backspace did not erase"
e2e_keys Enter
e2e_wait_for "Mod: 0"  # the missing record forced mode 0
# Mode 0 clears every frame: never two messages on the screen (one may be
# hidden under the panel or cut by the wrap at column 80 for a moment).
seen=0
for ((i = 0; i < 20; ++i)); do
    # A screen without the whole word (cut by the wrap) counts 0, not as a failed grep.
    count=$(e2e_capture | { grep -o Ahoj || :; } | wc -l)
    ((count <= 1)) || e2e_fail "$count messages on a screen that mode 0 clears"
    seen=$((seen + count))  # not ((...)), whose 0 would end the script under set -e
    sleep 0.05
done
((seen > 0)) || e2e_fail "the message never showed"
e2e_quit n
[[ ! -e $E2E_DIR/work/Devuva.pos ]] || e2e_fail "the record was kept after \"n\""
echo "PASS $E2E_NAME"
