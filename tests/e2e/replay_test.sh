# A replay as a person sees it: the banner, the bar filling in mode 3, 100 %
# after the last frame, a wait for a key, status 0, and the record untouched.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/work"
record="$E2E_DIR/work/Devuva.pos"
for i in $(seq 1 12); do printf '%d\r\n%d\r\n' $((10 + i * 3)) $((5 + i)); done >"$record"
before=$(md5sum <"$record")

e2e_start tmux-256color
e2e_answer 3 Enter 0
[[ -z $(e2e_row 7) ]] || e2e_fail "a missing-record message with the record there"
e2e_wait_for "Prehravam ..."
[[ $(e2e_capture_e | head -1) == *$'\e[31m'*"Prehravam ..."* ]] || e2e_fail "banner not red"
e2e_wait_for "100%" 5
row25=$(e2e_row 25)
[[ $row25 == "  [ "*"] 100%" ]] || e2e_fail "bar: '$row25'"
# Every recorded position shows its X, and the panel the last one with direction 0.
for i in $(seq 1 12); do
    line=$(e2e_row $((5 + i)))
    [[ ${line:$((10 + i * 3 - 1)):1} == X ]] || e2e_fail "no X at $((10 + i * 3)),$((5 + i))"
done
[[ $(e2e_row 1) == *"Mod: 3 (0)" ]] || e2e_fail "panel row 1: $(e2e_row 1)"
[[ $(e2e_row 2) == *"Poz: 46,17" ]] || e2e_fail "panel row 2: $(e2e_row 2)"
sleep 0.5
[[ -z $(cat "$E2E_DIR/status" 2>/dev/null) ]] || e2e_fail "ended without a key"
e2e_type " "
e2e_wait_exit
e2e_expect_status 0
e2e_expect_sane
[[ $(md5sum <"$record") == "$before" ]] || e2e_fail "the replay changed the record"
echo "PASS $E2E_NAME"
