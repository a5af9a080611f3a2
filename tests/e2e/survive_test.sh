# What the program lives through: a terminal made too small (a notice while
# the saver goes on, then the whole screen back), and being stopped and
# continued (the user's screen and modes while stopped, the program's after,
# and the whole screen drawn again although the shell wrote over it).
source "$(dirname "$0")/lib.sh"

e2e_start
e2e_start_live_run

e2e_tmux resize-window -t e2e -x 60 -y 20
e2e_wait_for "needs a terminal of at least 80x24"
# (tmux keeps what stood beyond the narrow width, so the panel's old cells
# come back by themselves; the notice goes only when the program redraws.)
e2e_tmux resize-window -t e2e -x 100 -y 30
e2e_wait_gone "needs a terminal"
e2e_wait_for "Clr:"
# In the middle now, two rows down and ten columns in.
[[ $(e2e_row 3) == *"Mod: 3"* ]] || e2e_fail "panel not drawn again after the resize"
e2e_tmux resize-window -t e2e -x 80 -y 25

tty=$(e2e_flag pane_tty)
e2e_suspend

e2e_continue
e2e_wait_for "Clr:"
[[ $(e2e_flag alternate_on) == 1 ]] || e2e_fail "back without the alternate screen"
[[ $(e2e_row 1) == *"Mod: 3"* ]] || e2e_fail "panel not drawn again after fg"
[[ $(e2e_flag cursor_flag) == 0 ]] || e2e_fail "cursor shown again after fg"
stty -a <"$tty" | grep -q -- '-icanon' || e2e_fail "back without the program's modes"
stty -a <"$tty" | grep -q 'intr = <undef>' || e2e_fail "Ctrl-C would interrupt after fg"

# Stopped where it cannot clean up (SIGSTOP) and brought back: SIGCONT
# alone makes it take its modes again and draw the screen whole.
e2e_signal STOP
e2e_wait_stopped
e2e_wait_gone "Clr:"
e2e_continue
e2e_wait_for "Clr:"
stty -a <"$tty" | grep -q -- '-icanon' || e2e_fail "continued without the program's modes"

# Still alive and listening: the quit question and a normal end.
e2e_quit n
[[ ! -e $E2E_DIR/work/Devuva.pos ]] || e2e_fail "the record was kept after answering n"
echo "PASS $E2E_NAME"
