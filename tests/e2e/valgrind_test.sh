# One short real-terminal run under valgrind's memcheck: the questions, a
# second of a live run, "0" and "a". The run ends with status 0 and memcheck
# reports no error and no memory definitely lost (ncurses keeps memory it can
# still reach until the process ends, which does not count).
source "$(dirname "$0")/lib.sh"

if ! command -v valgrind >/dev/null; then
    e2e_skip_all "valgrind is not installed (Debian: valgrind)"
fi
# A sanitised build has its own shadow memory, which memcheck cannot run.
if LC_ALL=C grep -qa __asan_init "$E2E_BINARY"; then
    e2e_skip_all "the program is built with AddressSanitizer, which memcheck cannot run"
fi

log=$E2E_DIR/memcheck.log
E2E_PREFIX="valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite --log-file='$log'"
e2e_start
e2e_wait_for "Urcete mod (0,1,2,3) >" 30
e2e_type 3
e2e_wait_for "Pokud chcete zopakovat" 20
e2e_type " "
e2e_wait_for "Co chcete zobrazovat?" 20
e2e_type m
e2e_wait_for "Napiste Vas text >" 20
e2e_type "Ahoj"
e2e_keys Enter
e2e_wait_for "Mod: 3" 20
sleep 1
e2e_type 0
e2e_wait_for "Zachovat zaznam pohybu v souboru? (a,?)" 20
e2e_type a
e2e_wait_exit 60
grep -E "in use at exit|lost:|reachable:|ERROR SUMMARY" "$log" || true
[[ $E2E_STATUS == 0 ]] || {
    cat "$log" >&2
    e2e_fail "exit status $E2E_STATUS under memcheck (99: errors reported)"
}
grep -q "ERROR SUMMARY: 0 errors" "$log" || {
    cat "$log" >&2
    e2e_fail "memcheck reported errors"
}
e2e_expect_sane
e2e_expect_whole_frames "$E2E_DIR/work/Devuva.pos"
echo "PASS $E2E_NAME"
