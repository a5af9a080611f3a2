# Endings at random moments: SIGINT, SIGTERM, SIGHUP or a typed Ctrl-C, sent
# at a seeded random time into one of the program's stages, round after
# round. Each time the status is the designed one, the terminal is given back
# as it was, and the record holds whole frames (or does not exist yet, while
# the questions are being asked; or is untouched, in a replay). Then storms
# of them at once, and last, the terminal is taken away under a live run.
#
# DEVUVA_SIGNAL_SEED replays one seed; DEVUVA_SIGNAL_ROUNDS runs more rounds
# (12 by default, every stage and every ending more than once);
# DEVUVA_STORM_RUNS more storms (30 by default).
source "$(dirname "$0")/lib.sh"

seed=${DEVUVA_SIGNAL_SEED:-$(((RANDOM << 15) | RANDOM))}
rounds=${DEVUVA_SIGNAL_ROUNDS:-12}
echo "seed $seed (DEVUVA_SIGNAL_SEED=$seed replays it), $rounds rounds"
RANDOM=$seed

endings=(INT TERM HUP CTRL-C)
declare -A status_of=([INT]=255 [TERM]=143 [HUP]=129 [CTRL-C]=255)
# mode:     at the mode question
# replay:   at the replay question
# message:  while a message is being typed
# live:     a live run (mode 3 with "X" or mode 2 with a message)
# quit:     at the question whether to keep the record
# playback: a replay, its frames or its wait for a key at the end
stages=(mode replay message live quit playback)

record=$E2E_DIR/work/Devuva.pos
# 10 frames: a second of replay, so a moment up to 1.5 s also meets the wait
# for a key after the last frame.
make_record() {
    local i
    mkdir -p "$E2E_DIR/work"
    for i in $(seq 1 10); do printf '%d\r\n%d\r\n' $((20 + i * 4)) $((6 + i)); done >"$record"
}

# A moment in ms, from the seeded sequence, into $delay (not through $(...):
# a subshell draws from a sequence of its own).
moment() { delay=$((RANDOM % ($1 + 1))); }

send_ending() {
    if [[ $1 == CTRL-C ]]; then e2e_keys C-c; else e2e_signal "$1"; fi
}

sent=0
passed=0
stage_offset=$((RANDOM % ${#stages[@]}))
ending_offset=$((RANDOM % ${#endings[@]}))
for ((round = 0; round < rounds; ++round)); do
    if ((round < 12)); then
        # The first rounds go through every stage and every ending in turn.
        stage=${stages[(round + stage_offset) % ${#stages[@]}]}
        ending=${endings[(round + ending_offset) % ${#endings[@]}]}
    else
        stage=${stages[RANDOM % ${#stages[@]}]}
        ending=${endings[RANDOM % ${#endings[@]}]}
    fi
    rm -f "$record"
    [[ $stage == playback ]] && make_record
    before=""
    [[ -e $record ]] && before=$(md5sum <"$record")

    e2e_start
    e2e_wait_for "Urcete mod (0,1,2,3) >"
    case $stage in
        mode)
            moment 500
            ;;
        replay)
            e2e_type 2
            e2e_wait_for "Pokud chcete zopakovat"
            moment 500
            ;;
        message)
            e2e_answer 1 " " m
            e2e_wait_for "Napiste Vas text >"
            e2e_type "Ahoj"
            moment 500
            ;;
        live | quit)
            if ((RANDOM % 2)); then
                e2e_start_live_run
            else
                e2e_answer 2 " " m
                e2e_wait_for "Napiste Vas text >"
                e2e_type "Ahoj"
                e2e_keys Enter
                e2e_wait_for "Mod: 2"
            fi
            moment 1500
            if [[ $stage == quit ]]; then
                e2e_sleep_ms "$delay"
                e2e_type 0
                e2e_wait_for "Zachovat zaznam pohybu v souboru? (a,?)"
                moment 300
            fi
            ;;
        playback)
            e2e_type 3
            e2e_wait_for "Pokud chcete zopakovat"
            e2e_keys Enter
            e2e_wait_for "Co chcete zobrazovat?"
            e2e_type 0
            e2e_wait_for "Prehravam ..."
            moment 1500
            ;;
    esac
    e2e_sleep_ms "$delay"
    send_ending "$ending"
    ((++sent))
    echo "round $round: $ending at $stage +${delay} ms"
    e2e_wait_exit
    e2e_expect_status "${status_of[$ending]}"
    e2e_expect_sane
    if [[ $ending == CTRL-C ]]; then
        [[ $(e2e_row 1) == "^C" ]] || e2e_fail "no ^C after Ctrl-C at $stage"
    elif e2e_capture | grep -qF '^C'; then
        e2e_fail "a ^C after SIG$ending at $stage"
    fi
    case $stage in
        mode | replay | message)
            # The record is made only once the questions are answered.
            [[ ! -e $record ]] || e2e_fail "a record made during the questions ($stage)"
            ;;
        live | quit)
            e2e_expect_whole_frames "$record"
            ;;
        playback)
            [[ $(md5sum <"$record") == "$before" ]] || e2e_fail "the replay changed the record"
            ;;
    esac
    ((++passed))
done
echo "signals sent: $sent, passed: $passed"

# Storms: five rounds of SIGUSR2, SIGTERM, SIGHUP and SIGINT, all sent at
# once, 0.4 s into a live run. Which of them the program takes first cannot
# be seen from here, but every run ends with the documented status of one of
# them, never killed by a later one (the run's parent tells the two apart),
# the terminal given back and the record whole.
# The parent reaps the program only once every signal has been sent, so that
# none reaches another process given its number meanwhile.
cat >"$E2E_DIR/how_it_ended.py" <<'PY'
import os, subprocess, sys, time
where = sys.argv[1]
child = subprocess.Popen(sys.argv[2:])
with open(os.path.join(where, "pid.tmp"), "w") as pid:
    pid.write(f"{child.pid}\n")
os.replace(os.path.join(where, "pid.tmp"), os.path.join(where, "pid"))
open(os.path.join(where, "child"), "w").close()
os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOWAIT)
while not os.path.exists(os.path.join(where, "sent")):
    time.sleep(0.01)
code = child.wait()
with open(os.path.join(where, "ended"), "w") as ended:
    ended.write(f"signal {-code}\n" if code < 0 else f"exit {code}\n")
sys.exit(128 - code if code < 0 else code)
PY
storms=${DEVUVA_STORM_RUNS:-30}
declare -A storm_status=([255]=INT [140]=USR2 [143]=TERM [129]=HUP)
declare -A storm_seen=()
E2E_PREFIX="python3 $E2E_DIR/how_it_ended.py $E2E_DIR"
E2E_ARGS="-m 3 -l -x"
for ((run = 0; run < storms; ++run)); do
    rm -f "$record" "$E2E_DIR/child" "$E2E_DIR/ended" "$E2E_DIR/sent"
    e2e_start
    e2e_until 10 "the program was not started" test -e "$E2E_DIR/child"
    e2e_wait_for "Mod:"
    e2e_sleep_ms 400
    pid=$(cat "$E2E_DIR/pid")
    killers=()
    for ((i = 0; i < 5; ++i)); do
        for sig in USR2 TERM HUP INT; do
            kill -s "$sig" "$pid" 2>/dev/null &
            killers+=($!)
        done
    done
    wait "${killers[@]}" || true
    touch "$E2E_DIR/sent"
    e2e_wait_exit
    [[ $(cat "$E2E_DIR/ended") == exit* ]] || e2e_fail "storm $run: killed by a signal ($(cat "$E2E_DIR/ended"))"
    [[ -n ${storm_status[$E2E_STATUS]+set} ]] || e2e_fail "storm $run: status $E2E_STATUS"
    e2e_expect_sane
    e2e_expect_whole_frames "$record"
    storm_seen[${storm_status[$E2E_STATUS]}]=$((${storm_seen[${storm_status[$E2E_STATUS]}]:-0} + 1))
done
echo "storms: $storms runs, each ended as one of its signals does:$(for s in "${!storm_seen[@]}"; do printf ' %s %s' "$s" "${storm_seen[$s]}"; done)"
E2E_PREFIX=""
E2E_ARGS=""

# The terminal itself goes away (its pane is killed) at a random moment of a
# live run: nobody is left to read the status or the screen, but the program
# ends at once and the record still holds whole frames.
for ((round = 0; round < 2; ++round)); do
    rm -f "$record"
    e2e_start
    e2e_start_live_run
    moment 1500
    e2e_sleep_ms "$delay"
    pid=$(cat "$E2E_DIR/pid")
    e2e_tmux kill-pane -t e2e
    echo "hangup: the pane killed at live +${delay} ms"
    for ((i = 0; i < 60; ++i)); do
        state=$(cut -d ' ' -f 3 "/proc/$pid/stat" 2>/dev/null || echo gone)
        [[ $state == Z || $state == gone ]] && break
        sleep 0.05
    done
    [[ $state == Z || $state == gone ]] || e2e_fail "still running 3 s after its terminal went away"
    e2e_expect_whole_frames "$record"
done
echo "PASS $E2E_NAME"
