# Resize storms: dozens of random sizes from 20x5 to 200x60 within a second,
# at the question screen and in a live run. Back at 80x25 the screen is drawn
# whole and right, no resize came through as a key, the program still answers
# and uses next to no CPU (it neither died nor spins), and its normal end
# leaves the terminal sane.
#
# DEVUVA_SIGNAL_SEED replays one seed; DEVUVA_RESIZE_STORMS runs more storms
# of each kind (1 by default).
source "$(dirname "$0")/lib.sh"

seed=${DEVUVA_SIGNAL_SEED:-$(((RANDOM << 15) | RANDOM))}
storms=${DEVUVA_RESIZE_STORMS:-1}
echo "seed $seed (DEVUVA_SIGNAL_SEED=$seed replays it), $storms storms of each kind"
RANDOM=$seed

resizes=0
# A storm of 62 resizes: 40 of one tmux command each, a burst of 20 in one
# command line, so the terminal changes faster than frames are drawn, and a
# last small one.
storm() {
    local i start burst=()
    start=$(date +%s%N)
    for ((i = 0; i < 40; ++i)); do
        e2e_tmux resize-window -t e2e -x $((20 + RANDOM % 181)) -y $((5 + RANDOM % 56))
    done
    for ((i = 0; i < 20; ++i)); do
        burst+=(resize-window -t e2e -x $((20 + RANDOM % 181)) -y $((5 + RANDOM % 56)) \;)
    done
    e2e_tmux "${burst[@]}"
    # Held too small until the notice shows, so what comes back at 80x25 is
    # drawn anew, not what the terminal kept.
    e2e_tmux resize-window -t e2e -x $((20 + RANDOM % 60)) -y $((5 + RANDOM % 20))
    e2e_wait_for "devuva needs"
    e2e_tmux resize-window -t e2e -x 80 -y 25
    resizes=$((resizes + 62))
    echo "  $1: 62 resizes in $((($(date +%s%N) - start) / 1000000)) ms"
}

# Spinning would take about 100 ticks a second; a frame every 100 ms takes a
# few.
expect_idle() {
    local before after
    before=$(e2e_cpu_ticks)
    sleep 1
    after=$(e2e_cpu_ticks)
    (((after - before) <= $1)) || e2e_fail "$((after - before)) ticks of CPU in a second $2"
    echo "  $((after - before)) ticks of CPU in a second $2"
}

question_screen=$(
    printf '%s\n' "Sporic v textovem rezimu" "0 - Konec; Pro mody 0 a 3 plati: +/-  zmena barvy" \
        "" "" "  Urcete mod (0,1,2,3) >"
    for ((i = 6; i <= 25; ++i)); do echo; done
)

wait_for_screen() {
    local i
    for ((i = 0; i < 60; ++i)); do
        [[ $(e2e_capture) == "$1" ]] && return 0
        sleep 0.05
    done
    diff <(echo "$1") <(e2e_capture) >&2 || true
    e2e_fail "the screen not drawn whole after the storm ($2)"
}

e2e_start
e2e_wait_for "Urcete mod (0,1,2,3) >"
for ((n = 0; n < storms; ++n)); do
    storm "question screen"
    [[ $(e2e_tmux display-message -p -t e2e '#{window_width}x#{window_height}') == 80x25 ]] ||
        e2e_fail "the window is not 80x25 again"
    wait_for_screen "$question_screen" "question screen"
    [[ -z $(cat "$E2E_DIR/status" 2>/dev/null) ]] || e2e_fail "the program ended in the storm"
    expect_idle 5 "waiting for the mode"
    # The prompt still waits with nothing taken.
    wait_for_screen "$question_screen" "question screen, a second later"
done

e2e_type 3
e2e_wait_for "Pokud chcete zopakovat"
e2e_type " "
e2e_wait_for "Co chcete zobrazovat?"
e2e_type 0
e2e_wait_for "Mod: 3"
sleep 0.3
# The colour block's escapes, after the panel's "Clr:".
shown_colour() { e2e_capture_e | sed -n '3s/.*Clr://p'; }
# Mode 3 keeps its trail: the X cells outside the panel only grow in number,
# so a screen drawn again whole has at least as many as before the storm.
trail() { e2e_capture | awk 'NR <= 3 { $0 = substr($0, 1, 69) } { n += gsub(/X/, "") } END { print n }'; }
colour=$(shown_colour)
for ((n = 0; n < storms; ++n)); do
    cells=$(trail)
    storm "live run"
    e2e_wait_for "Clr:"
    e2e_wait_gone "needs a terminal"
    # (Mode 3 leaves a trail, which may reach the panel's rows.)
    row=$(e2e_row 1)
    [[ ${row:69} == "Mod: 3 ("[0-9]")" ]] || e2e_fail "panel row 1: $row"
    row=$(e2e_row 2)
    [[ ${row:69} == "Poz: "* ]] || e2e_fail "panel row 2: $row"
    # "+" or "-" would have changed the colour, "0" asked to quit.
    [[ $(shown_colour) == "$colour" ]] || e2e_fail "the colour changed in the storm"
    (($(trail) >= cells)) || e2e_fail "the trail not drawn whole: $(trail) cells, $cells before"
    expect_idle 30 "in a live run"
done

e2e_quit a
e2e_expect_whole_frames "$E2E_DIR/work/Devuva.pos"
echo "resizes: $resizes"
echo "PASS $E2E_NAME"
