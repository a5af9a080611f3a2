# `./run` in a checkout whose program is built: it starts the program itself,
# so Ctrl-C gives the program's own status, 255, and make says nothing after
# it. BUILD points at the build that made the program under test, which is up
# to date, so nothing is built here.
source "$(dirname "$0")/lib.sh"

source_dir=$(realpath "$(dirname "$0")/../..")
build_dir=$(dirname "$E2E_BINARY")
[[ -x $source_dir/run ]] || e2e_skip_all "no ./run beside the tests"

E2E_PREFIX="env BUILD='$build_dir'" E2E_BINARY=$source_dir/run e2e_start
# The bound is the configure check of an up-to-date build, not a wait for the program.
e2e_wait_for "Urcete mod (0,1,2,3) >" 60
e2e_keys C-c
e2e_wait_exit
e2e_expect_status 255
e2e_expect_sane
e2e_capture | grep -qx '\^C' || e2e_fail "no ^C on the restored terminal"
if e2e_capture | grep -E '^g?make(\[[0-9]+\])?: '; then
    e2e_fail "a line from make after the program's end"
fi
echo "PASS $E2E_NAME"
