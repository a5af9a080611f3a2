# Questions answered on the command line. Fully answered with -s, as the
# lock command of the README: no question screen, the first frame without
# any key, and the first key of any kind (a letter, F1) ends with status 0
# and the record kept, whole, at once: the frame's pause of 10 s is cut
# short (the wait for the ending is bounded well below it); Ctrl-C still
# ends with 255. Partly answered:
# the answered prompt stands with its echo while the rest are asked.
source "$(dirname "$0")/lib.sh"

# Watches the pane from the start until the panel shows, failing if the
# question screen ever does.
wait_for_first_frame() {
    local i screen
    for ((i = 0; i < 200; ++i)); do
        screen=$(e2e_capture)
        grep -qF "Urcete mod" <<<"$screen" && e2e_fail "the question screen showed"
        grep -qF "Mod: 2" <<<"$screen" && return 0
        sleep 0.01
    done
    e2e_fail "no frame within 2 s without a key"
}

mkdir -p "$E2E_DIR/elsewhere"
E2E_ARGS="-s -m 2 -l -x -d 10000 -f '$E2E_DIR/elsewhere/saver.pos'"
for ending in q F1 C-c; do
    rm -f "$E2E_DIR/elsewhere/saver.pos"
    e2e_start
    wait_for_first_frame
    e2e_sleep_ms 300
    e2e_keys "$ending"
    e2e_wait_exit 3
    if [[ $ending == C-c ]]; then e2e_expect_status 255; else e2e_expect_status 0; fi
    e2e_expect_sane
    e2e_expect_whole_frames "$E2E_DIR/elsewhere/saver.pos"
    [[ ! -e $E2E_DIR/work/Devuva.pos ]] || e2e_fail "a record in the current directory"
done

E2E_ARGS="-m 1 -t Ahoj"
e2e_start
e2e_wait_for "Pokud chcete zopakovat ulozeny zaznam, stisknete Enter"
[[ $(e2e_row 5) == "  Urcete mod (0,1,2,3) > 1" ]] || e2e_fail "the answered mode prompt: $(e2e_row 5)"
e2e_type " "
e2e_wait_for "Mod: 1"
e2e_wait_for "Ahoj"
e2e_quit a
e2e_expect_whole_frames "$E2E_DIR/work/Devuva.pos"
echo "PASS $E2E_NAME"
