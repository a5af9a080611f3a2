# Two live runs in one directory, as when tmux locks two clients at once:
# the first keeps the record, the second runs all the same but neither cuts,
# writes nor deletes it, and says so on the restored terminal. Then a replay
# beside a live run: the live run is not recorded, and the replay's "n" at
# the quit question keeps the record the live run still holds, and says so.
source "$(dirname "$0")/lib.sh"

record="$E2E_DIR/work/Devuva.pos"
e2e_start
e2e_start_live_run

second() { e2e_tmux "$1" -t second "${@:2}"; }
start_second() {
    e2e_tmux new-session -d -s second -x 80 -y 25 \
        "cd '$E2E_DIR/work' && TERM=tmux-256color LANG=C.UTF-8 '$E2E_BINARY'; echo \"status \$?\"; exec sleep 3600"
}
start_second
second_waits_for() {
    local i
    for ((i = 0; i < 200; ++i)); do
        second capture-pane -p | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    e2e_fail "the second run did not show \"$1\": $(second capture-pane -p)"
}
# The second run's questions answered into a live "X" in mode 2.
second_answers_live() {
    second_waits_for "Urcete mod"
    second send-keys -l 2
    second_waits_for "Pokud chcete"
    second send-keys -l " "
    second_waits_for "Co chcete"
    second send-keys -l 0
    second_waits_for "Mod:"
}
second_answers_live
before=$(stat -c %s "$record")
sleep 2
# It asks for the record to be deleted.
second send-keys -l 0
second_waits_for "Zachovat zaznam"
second send-keys -l n
second_waits_for "status 0"
second capture-pane -p | grep -qxF \
    "devuva: 'Devuva.pos' is in use by another devuva; this run was not recorded" ||
    e2e_fail "no notice from the second run: $(second capture-pane -p)"
[[ -e $record ]] || e2e_fail "the second run deleted the record"
(($(stat -c %s "$record") >= before)) || e2e_fail "the second run cut the record"

e2e_quit a
e2e_expect_whole_frames "$record"
# The positions of one run: each frame one step from the one before.
tr -d '\r' <"$record" | paste - - | awk '
    NR > 1 { dx = $1 - x; dy = $2 - y
             if (dx < -2 || dx > 2 || dy < -2 || dy > 2) { print "jump at frame " NR; exit 1 } }
    { x = $1; y = $2 }' || e2e_fail "the record holds frames of two runs"
if e2e_capture | grep -qF "in use"; then e2e_fail "the first run says it was not recorded"; fi

# A minute of frames to replay.
for i in $(seq 1 600); do printf '%d\r\n%d\r\n' $((10 + i % 60)) $((5 + i % 15)); done >"$record"
recorded=$(sha256sum <"$record")
e2e_start
e2e_answer 2 Enter 0
e2e_wait_for "Prehravam"
start_second
second_answers_live
e2e_type 0
e2e_wait_for "Zachovat zaznam pohybu v souboru? (a,?)"
e2e_type n
e2e_wait_exit
e2e_expect_status 0
e2e_expect_sane
e2e_capture | grep -qxF "devuva: 'Devuva.pos' is in use by another devuva; it was kept" ||
    e2e_fail "no notice from the replay"
[[ -e $record && $(sha256sum <"$record") == "$recorded" ]] || e2e_fail "the replay's n deleted or changed the record"
second send-keys -l 0
second_waits_for "Zachovat zaznam"
second send-keys -l a
second_waits_for "status 0"
second capture-pane -p | grep -qxF \
    "devuva: 'Devuva.pos' is in use by another devuva; this run was not recorded" ||
    e2e_fail "no notice from the live run beside the replay: $(second capture-pane -p)"
[[ $(sha256sum <"$record") == "$recorded" ]] || e2e_fail "the live run beside the replay wrote the record"
echo "PASS $E2E_NAME"
