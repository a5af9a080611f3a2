# The terminal matrix: one short scenario under each kind of terminal a user
# meets (tmux's own, an xterm, GNU screen with 8 colours, the Linux console
# with 8 colours and no alternate screen). Per terminal:
#
#   keys      Alt+B at the mode prompt is mode 0, F1 at the replay question
#             answers the display question with ";", function, cursor and
#             edit keys type nothing into a line, a lone Esc erases it at
#             once, a resize types nothing, Alt+B in the run is "0";
#   scenario  the question screen (golden), a live run of "X" in mode 3
#             (random, so only what always holds: the panel, its colours, a
#             black background, bright colours as bold on 8 colours, the
#             cursor hidden), "0" and "a"; then a replay of a record made
#             here from fixed positions, whose last frame waits for its key
#             (golden), and the terminal after the end (golden: echo back
#             on, no colour left, the cursor where the terminal had it).
#
# Goldens live in golden/matrix/TERM/: NAME.txt is `capture-pane -p`, NAME.ans
# is `capture-pane -p -e`, trailing blanks stripped. DEVUVA_GOLDEN_UPDATE=1
# writes them afresh instead of comparing (look at the diff before keeping).
source "$(dirname "$0")/lib.sh"

GOLDEN_DIR="$(dirname "$(realpath "$0")")/golden/matrix"
TERMS=(tmux-256color xterm-256color screen linux)

# Eight frames, so the banner is still red at the last one; the bar's
# markers and percentages then include halves rounded to even (12.5 -> 12,
# 41.5 -> 42, 62.5 -> 62).
REPLAY_POSITIONS=("10 5" "11 6" "12 7" "13 8" "14 8" "15 8" "16 8" "17 8")

strip_codes() { LC_ALL=C sed $'s/\e\\[[0-9;]*m//g'; }
strip_blanks() { sed 's/[[:space:]]*$//'; }

# Waits until two captures in a row agree, so a frame half sent to tmux is
# never what is compared.
stable_capture_e() {
    local last="" now i
    for ((i = 0; i < 100; ++i)); do
        now=$(e2e_capture_e | strip_blanks)
        [[ -n $last && $now == "$last" ]] && break
        last=$now
        sleep 0.05
    done
    printf '%s\n' "$now"
}

# compare_golden TERM NAME CAPTURE_E: the text and the colours of a screen.
compare_golden() {
    local term=$1 name=$2 colours=$3 dir="$GOLDEN_DIR/$1" kind file
    local text
    text=$(strip_codes <<<"$colours" | strip_blanks)
    for kind in txt ans; do
        file="$dir/$name.$kind"
        local got=$text
        [[ $kind == ans ]] && got=$colours
        if [[ ${DEVUVA_GOLDEN_UPDATE:-} == 1 ]]; then
            mkdir -p "$dir"
            printf '%s\n' "$got" >"$file"
            continue
        fi
        [[ -f $file ]] || e2e_fail "no golden $file (DEVUVA_GOLDEN_UPDATE=1 makes it)"
        if ! diff -u --label "golden/matrix/$term/$name.$kind" --label "TERM=$term" \
            "$file" <(printf '%s\n' "$got") | cat -v >&2; then
            e2e_fail "TERM=$term: $name screen differs from its golden ($kind)"
        fi
    done
}

# Reads `capture-pane -p -e` and names every cell of the 80x25 screen that is
# not on a black background, and, with "8" as argument, every colour code
# beyond the first eight (a terminal of 8 colours has no others). tmux writes
# a code only where the colours change, and carries them from line to line.
check_colours() {
    LC_ALL=C awk -v eight="$1" '
        function sgr(list,   n, p, i) {
            n = split(list, p, ";")
            if (list == "") { n = 1; p[1] = 0 }
            for (i = 1; i <= n; ++i) {
                if (p[i] == 38 || p[i] == 48) {
                    # 38;5;N, 48;5;N, 38;2;R;G;B: more than 8 colours
                    if (eight) bad = bad sprintf(" code %s at %d,%d", list, col + 1, NR)
                    if (p[i] == 48) bg = "other"
                    i += (p[i + 1] == 5) ? 2 : 4
                } else if (p[i] == 0) { bg = "default" }
                else if (p[i] >= 40 && p[i] <= 47) { bg = p[i] }
                else if (p[i] == 49) { bg = "default" }
                else if (p[i] >= 100 && p[i] <= 107) { bg = p[i]; if (eight) bad = bad " code " p[i] }
                else if (p[i] >= 90 && p[i] <= 97 && eight) {
                    bad = bad sprintf(" bright code %s at %d,%d", p[i], col + 1, NR)
                }
            }
        }
        NR <= 25 {
            line = $0; col = 0
            while (length(line) > 0) {
                if (match(line, /^\033\[[0-9;]*m/)) {
                    sgr(substr(line, 3, RLENGTH - 3)); line = substr(line, RLENGTH + 1); continue
                }
                c = substr(line, 1, 1); line = substr(line, 2)
                if (c >= "\200" && c < "\300") continue  # the rest of a UTF-8 character
                if (col < 80 && bg != 40) bad = bad sprintf(" %d,%d on %s", col + 1, NR, bg)
                ++col
            }
        }
        END { if (bad != "") { print substr(bad, 2); exit 1 } }'
}

expect_alternate() {
    local term=$1 want=1
    [[ $term == linux ]] && want=0  # its terminfo has no alternate screen
    [[ $(e2e_flag alternate_on) == "$want" ]] ||
        e2e_fail "TERM=$term: alternate screen is $(e2e_flag alternate_on), expected $want"
}

run_keys() {
    local term=$1
    e2e_start "$term"
    e2e_wait_for "Urcete mod (0,1,2,3) >"
    # Alt+B is 0 then scan code 30h, the code of "0": mode 0.
    e2e_keys M-b
    e2e_wait_for "Pokud chcete zopakovat"
    [[ $(e2e_row 5) == "  Urcete mod (0,1,2,3) > 0" ]] || e2e_fail "TERM=$term: Alt+B did not choose mode 0"
    # F1 at the replay question: 0 means a live run, and its scan code 3Bh
    # answers the display question as ";", which asks for a message.
    e2e_keys F1
    e2e_wait_for "Napiste Vas text >"
    [[ $(e2e_row 8) == "  Co chcete zobrazovat? (0 - 'X', ? - 'Vasi zpravu') > ;" ]] ||
        e2e_fail "TERM=$term: F1 did not answer with ;"

    # Keys without a character are ignored by the line input; one not
    # decoded would type its sequence's tail ("[A", "OP", "15~") or erase
    # the line with its Esc.
    e2e_type ab
    e2e_keys F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Up Down Left Right Home End PPage NPage IC DC \
        M-x S-F5 C-Up M-Left
    e2e_type cd
    e2e_wait_for "Napiste Vas text > abcd"
    sleep 0.2  # anything typed late by a key would show by now
    [[ $(e2e_row 9) == "  Napiste Vas text > abcd" ]] ||
        e2e_fail "TERM=$term: a function or cursor key typed something"

    # A lone Esc counts when nothing follows it for 50 ms: the line goes
    # without another key. The bound is ten times that, so only an Esc held
    # for the next key or for curses' default second fails.
    local started ms i
    started=$(date +%s%N)
    e2e_keys Escape
    for ((i = 0; i < 50; ++i)); do
        [[ $(e2e_row 9) == "  Napiste Vas text >" ]] && break
        sleep 0.01
    done
    ms=$((($(date +%s%N) - started) / 1000000))
    [[ $(e2e_row 9) == "  Napiste Vas text >" ]] || e2e_fail "TERM=$term: a lone Esc was not taken"
    ((ms < 500)) || e2e_fail "TERM=$term: a lone Esc took ${ms} ms"
    ESC_MS+=("$term ${ms}ms")

    # A resize redraws the screen and types nothing.
    e2e_tmux resize-window -t e2e -x 100 -y 30
    e2e_wait_for "Urcete mod"
    e2e_tmux resize-window -t e2e -x 80 -y 25
    # tmux sends a pane's second resize a quarter of a second after its
    # first; at 80x25 the screen is back in the corner.
    for ((i = 0; i < 40; ++i)); do
        [[ $(e2e_row 5) == "  Urcete mod (0,1,2,3) > 0" ]] && break
        sleep 0.05
    done
    [[ $(e2e_row 9) == "  Napiste Vas text >" ]] || e2e_fail "TERM=$term: a resize arrived as a key"
    [[ $(e2e_row 5) == "  Urcete mod (0,1,2,3) > 0" ]] || e2e_fail "TERM=$term: not drawn after the resize"

    e2e_type z
    e2e_keys Enter
    e2e_wait_for "Mod: 0"
    # Alt+B while the item moves: 0, ignored, then 30h, which is "0".
    e2e_keys M-b
    e2e_wait_for "Zachovat zaznam pohybu v souboru? (a,?)"
    e2e_type n
    e2e_wait_exit
    e2e_expect_status 0
    e2e_expect_sane
}

run_scenario() {
    local term=$1 eight=""
    [[ $term == screen || $term == linux ]] && eight=1
    rm -f "$E2E_DIR/work/Devuva.pos"

    # The question screen.
    e2e_start "$term"
    e2e_wait_for "Urcete mod (0,1,2,3) >"
    expect_alternate "$term"
    local screen
    screen=$(stable_capture_e)
    compare_golden "$term" question "$screen"
    check_colours "$eight" <<<"$screen" >&2 || e2e_fail "TERM=$term: colours of the question screen"

    # A live run of "X" in mode 3, for a few frames.
    e2e_answer 3 " " 0
    e2e_wait_for "Clr:"
    # A few frames on, with the item (or, in mode 3, its trail) out from
    # under the panel, where it may start.
    local first i text
    first=$(e2e_row 2)
    for ((i = 0; i < 100; ++i)); do
        screen=$(e2e_capture_e)
        text=$(strip_codes <<<"$screen")
        if [[ $(sed -n 2p <<<"$text") != "$first" ]] &&
            grep -q X <<<"$(tail -n +4 <<<"$text")$(head -3 <<<"$text" | cut -c1-69)"; then
            break
        fi
        sleep 0.05
    done
    [[ $(sed -n 1p <<<"$text") =~ Mod:\ 3\ \([0-7]\)$ ]] || e2e_fail "TERM=$term: panel row 1"
    [[ $(sed -n 2p <<<"$text") =~ Poz:\ [\ 0-9]{2}[,0-9][0-9]{1,3}$ ]] || e2e_fail "TERM=$term: panel row 2"
    [[ $(sed -n 3p <<<"$text" | cut -c70-) == "Clr:   ■"* ]] || e2e_fail "TERM=$term: panel row 3"
    grep -q X <<<"$(tail -n +4 <<<"$text")$(head -3 <<<"$text" | cut -c1-69)" ||
        e2e_fail "TERM=$term: no X on the screen"
    # White labels, yellow values, light red direction, the swatch in light
    # grey; with 8 colours the bright ones are their low colour in bold.
    local panel
    panel=$(head -3 <<<"$screen")
    if [[ -n $eight ]]; then
        # tmux names the light grey again when the cell before is an erased
        # one, which keeps the terminal's own foreground.
        grep -Eq $'\e\\[1m(\e\\[37m)?Mod: \e\\[33m3\e\\[37m \\(\e\\[31m[0-7]\e\\[37m\\)' <<<"$panel" ||
            e2e_fail "TERM=$term: 8-colour panel: $(cat -v <<<"$panel")"
        grep -q $'\e\\[0m\e\\[37m\e\\[40m■' <<<"$panel" ||
            e2e_fail "TERM=$term: swatch not plain light grey: $(cat -v <<<"$panel")"
    else
        grep -q $'\e\\[97mMod: \e\\[93m3\e\\[97m (\e\\[91m[0-7]\e\\[97m)' <<<"$panel" ||
            e2e_fail "TERM=$term: panel colours: $(cat -v <<<"$panel")"
        grep -q $'\e\\[37m■' <<<"$panel" || e2e_fail "TERM=$term: swatch colour: $(cat -v <<<"$panel")"
    fi
    check_colours "$eight" <<<"$screen" >&2 || e2e_fail "TERM=$term: colours of the live run"
    [[ $(e2e_flag cursor_flag) == 0 ]] || e2e_fail "TERM=$term: cursor shown during the run"
    if LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f]' <<<"$text"; then e2e_fail "TERM=$term: control bytes shown"; fi

    e2e_type 0
    e2e_wait_for "Zachovat zaznam pohybu v souboru? (a,?)"
    [[ $(e2e_row 3) == "  Zachovat zaznam pohybu v souboru? (a,?)" ]] || e2e_fail "TERM=$term: quit question"
    e2e_type a
    e2e_wait_exit
    e2e_expect_status 0
    e2e_expect_sane
    local record="$E2E_DIR/work/Devuva.pos"
    [[ -s $record ]] || e2e_fail "TERM=$term: the record was not kept"
    LC_ALL=C grep -qvE $'^[0-9]+\r$' "$record" && e2e_fail "TERM=$term: a record line is not a number"

    # A replay of a record made from fixed positions.
    local p
    for p in "${REPLAY_POSITIONS[@]}"; do
        read -r column row <<<"$p"
        printf '%d\r\n%d\r\n' "$column" "$row"
    done >"$record"
    e2e_start "$term"
    e2e_wait_for "Urcete mod (0,1,2,3) >"
    e2e_type 3
    e2e_wait_for "Pokud chcete zopakovat"
    e2e_keys Enter
    e2e_wait_for "Co chcete zobrazovat?"
    e2e_type 0
    e2e_wait_for "100%"
    screen=$(stable_capture_e)
    compare_golden "$term" replay "$screen"
    check_colours "$eight" <<<"$screen" >&2 || e2e_fail "TERM=$term: colours of the replay"
    [[ ! -s $E2E_DIR/status ]] || e2e_fail "TERM=$term: the replay ended without its key"

    # The end, and what the user gets back: typed text echoes in the
    # terminal's own colours where the terminal had its cursor.
    e2e_type " "
    e2e_wait_exit
    e2e_expect_status 0
    e2e_expect_sane
    expect_alternate_off=$(e2e_flag alternate_on)
    [[ $expect_alternate_off == 0 ]] || e2e_fail "TERM=$term: alternate screen left on"
    e2e_type back
    e2e_wait_for back
    screen=$(stable_capture_e)
    compare_golden "$term" restored "$screen"
    if LC_ALL=C grep -q $'\e' <<<"$screen"; then
        e2e_fail "TERM=$term: colour left after the end: $(cat -v <<<"$screen")"
    fi
}

ESC_MS=()
for term in "${TERMS[@]}"; do
    run_keys "$term"
    run_scenario "$term"
    echo "TERM=$term: keys, question screen, live run, replay and end as expected"
done
echo "PASS $E2E_NAME (lone Esc taken: ${ESC_MS[*]})"
