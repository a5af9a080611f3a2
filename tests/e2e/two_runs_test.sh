# Two live runs in one directory, as when tmux locks two clients at once:
# the first keeps the record, the second runs all the same but neither cuts,
# writes nor deletes it, and says so on the restored terminal.
source "$(dirname "$0")/lib.sh"

record="$E2E_DIR/work/Devuva.pos"
e2e_start
e2e_start_live_run

second() { e2e_tmux "$1" -t second "${@:2}"; }
e2e_tmux new-session -d -s second -x 80 -y 25 \
    "cd '$E2E_DIR/work' && TERM=tmux-256color LANG=C.UTF-8 '$E2E_BINARY'; echo \"status \$?\"; exec sleep 3600"
second_waits_for() {
    local i
    for ((i = 0; i < 200; ++i)); do
        second capture-pane -p | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    e2e_fail "the second run did not show \"$1\": $(second capture-pane -p)"
}
second_waits_for "Urcete mod"
second send-keys -l 2
second_waits_for "Pokud chcete"
second send-keys -l " "
second_waits_for "Co chcete"
second send-keys -l 0
second_waits_for "Mod:"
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
echo "PASS $E2E_NAME"
