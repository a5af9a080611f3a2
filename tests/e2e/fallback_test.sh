# Lesser terminals: 8 colours (bright foregrounds as bold), no colours at all
# (the text still shows), and a locale without UTF-8 (ASCII look-alikes).
source "$(dirname "$0")/lib.sh"

# TERM=screen has 8 colours; LANG=C writes no UTF-8.
e2e_start screen C
e2e_start_live_run
panel=$(e2e_capture_e | head -3)
# White labels are light grey in bold, the yellow value brown in bold.
grep -q $'\e\\[1mMod: \e\\[33m3' <<<"$panel" || e2e_fail "8-colour panel: $(cat -v <<<"$panel")"
[[ $(e2e_row 3) == *"Clr:   #"* ]] || e2e_fail "swatch not shown as #: $(e2e_row 3)"
if e2e_capture | LC_ALL=C grep -q $'[\x80-\xff]'; then e2e_fail "non-ASCII output in the C locale"; fi
e2e_keys C-c
e2e_wait_exit
e2e_expect_status 255
e2e_expect_sane

e2e_start xterm-mono C.UTF-8
e2e_start_live_run
[[ $(e2e_row 1) == *"Mod: 3 ("* ]] || e2e_fail "no panel without colours"
[[ $(e2e_row 3) == *"Clr:   ■"* ]] || e2e_fail "swatch not shown without colours"
e2e_keys C-c
e2e_wait_exit
e2e_expect_status 255
e2e_expect_sane
echo "PASS $E2E_NAME"
