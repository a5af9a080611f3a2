# A fault gives the terminal back too: SIGSEGV or SIGABRT, whether from a bug
# or from outside, ends the program as that signal does, with the terminal's
# modes, screen and cursor restored.
source "$(dirname "$0")/lib.sh"

# No core files in the test's directory.
if command -v prlimit >/dev/null; then E2E_PREFIX="prlimit --core=0:0"; fi
for sig in SEGV ABRT; do
    e2e_start tmux-256color
    e2e_start_live_run
    sleep 0.3
    e2e_signal "$sig"
    e2e_wait_exit
    want=$((128 + $(kill -l "$sig")))
    e2e_expect_status "$want"
    e2e_expect_sane
done
echo "PASS $E2E_NAME"
