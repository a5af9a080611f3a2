# Ctrl-Z and "fg" at random moments: at the mode question, while a message is
# typed, in a live run. While stopped the user has the terminal as it was;
# after "fg" the screen comes back whole, what was typed is kept, and the run
# goes on to a normal end with the record in whole frames and the terminal
# sane.
#
# DEVUVA_SIGNAL_SEED replays one seed; DEVUVA_SIGNAL_ROUNDS runs more rounds
# (4 by default).
source "$(dirname "$0")/lib.sh"

seed=${DEVUVA_SIGNAL_SEED:-$(((RANDOM << 15) | RANDOM))}
rounds=${DEVUVA_SIGNAL_ROUNDS:-4}
echo "seed $seed (DEVUVA_SIGNAL_SEED=$seed replays it), $rounds rounds"
RANDOM=$seed

record=$E2E_DIR/work/Devuva.pos
# A moment in ms, from the seeded sequence, into $delay (not through $(...):
# a subshell draws from a sequence of its own).
moment() { delay=$((RANDOM % ($1 + 1))); }

# Stops the program with Ctrl-Z after a random moment, checks the user's
# terminal while it is stopped, and brings it back.
suspend_and_fg() {
    local delay stopped_at
    moment "$1"
    stopped_at=$delay
    e2e_sleep_ms "$stopped_at"
    e2e_suspend
    moment 200
    e2e_sleep_ms "$delay"
    e2e_continue
    ((++suspended))
    echo "  Ctrl-Z at $2 +${stopped_at} ms, fg ${delay} ms later"
}

suspended=0
for ((round = 0; round < rounds; ++round)); do
    rm -f "$record"
    echo "round $round"
    # -k keeps the message in sight: without it a message drifts off the
    # screen, where mode 3 draws it under the panel, for longer than a wait.
    E2E_ARGS=-k e2e_start
    e2e_wait_for "Urcete mod (0,1,2,3) >"
    suspend_and_fg 300 mode
    e2e_wait_for "Urcete mod (0,1,2,3) >"
    [[ $(e2e_row 1) == "Sporic v textovem rezimu" ]] || e2e_fail "the question screen not whole after fg"
    [[ $(e2e_row 5) == "  Urcete mod (0,1,2,3) >" ]] || e2e_fail "a key came with the suspend"
    e2e_answer 3 " " m
    e2e_wait_for "Napiste Vas text >"
    e2e_type "Ahoj"
    e2e_wait_for "Napiste Vas text > Ahoj"
    suspend_and_fg 200 message
    e2e_wait_for "Napiste Vas text > Ahoj"
    [[ $(e2e_row 8) == *"Vasi zpravu') > m" ]] || e2e_fail "the question screen not whole after fg"
    e2e_type "!"
    e2e_keys Enter
    e2e_wait_for "Mod: 3"
    suspend_and_fg 1500 live
    e2e_wait_for "Clr:"
    [[ $(e2e_row 1) == *"Mod: 3"* ]] || e2e_fail "the panel not drawn again after fg"
    [[ $(e2e_flag alternate_on) == 1 ]] || e2e_fail "back without the alternate screen"
    suspend_and_fg 500 live
    e2e_wait_for "Clr:"
    # The run goes on: the message shows, and its position moves on, as
    # every frame steps it.
    e2e_wait_for "Ahoj!"
    at=$(e2e_row 2 | cut -c 70-)
    e2e_until 10 "the position stays at '$at'" eval '[[ $(e2e_row 2 | cut -c 70-) != "$at" ]]'
    e2e_quit a
    e2e_expect_whole_frames "$record"
done
echo "suspends: $suspended, all resumed and ended normally"
echo "PASS $E2E_NAME"
