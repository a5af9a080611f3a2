# What `make test` tells after ctest. The skipped cases: a script's SKIP
# lines, one that skips all its cases, GoogleTest's skips with and without a
# message, each named by its test; nothing from a test's command line or a
# test that did not skip; ctest's own status kept when a test failed. And a
# process a test left running: named, ended, and the run failed.
set -euo pipefail
script=$(realpath "$(dirname "$0")/ctest_report.sh")
dir=$(mktemp -d "${TMPDIR:-/tmp}/devuva-skips.XXXXXX")
trap 'rm -rf "$dir"' EXIT
fail() {
    echo "FAIL (ctest_report_test): $*" >&2
    echo "--- output ---" >&2
    cat "$dir/out" >&2
    exit 1
}

cat >"$dir/lock.sh" <<'FIXTURE'
echo "SKIP: the chain with vlock: vlock is not installed (Debian: vlock)"
echo "PASS lock_test"
FIXTURE
cat >"$dir/none.sh" <<'FIXTURE'
echo "SKIP: valgrind is not installed (Debian: valgrind)"
exit 77
FIXTURE
cat >"$dir/gtest.sh" <<'FIXTURE'
printf '%s\n' "[ RUN      ] File.$1" "/src/tests/file_test.cpp:266: Skipped" "$2" "" \
    "[  SKIPPED ] File.$1 (0 ms)" "[  SKIPPED ] 1 test, listed below:" "[  SKIPPED ] File.$1"
FIXTURE
cat >"$dir/CTestTestfile.cmake" <<FIXTURE
add_test(e2e.lock_test bash "$dir/lock.sh")
add_test(e2e.valgrind_test bash "$dir/none.sh")
set_tests_properties(e2e.valgrind_test PROPERTIES SKIP_RETURN_CODE 77)
add_test(File.AsNobody bash "$dir/gtest.sh" AsNobody "cannot become uid 65534 here")
add_test(File.Quiet bash "$dir/gtest.sh" Quiet "")
set_tests_properties(File.AsNobody File.Quiet PROPERTIES SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]")
add_test(e2e.broken_test bash -c "exit 1" "SKIP: not a case, the command line")
add_test(e2e.plain_test bash -c "echo PASS")
FIXTURE

status=0
bash "$script" "$dir" -j 4 >"$dir/out" 2>&1 || status=$?
[[ $status == 8 ]] || fail "status $status, not ctest's 8 for a failed test"
expected="Skipped, and why:
  File.AsNobody: cannot become uid 65534 here
  File.Quiet: (no reason given)
  e2e.lock_test: the chain with vlock: vlock is not installed (Debian: vlock)
  e2e.valgrind_test: valgrind is not installed (Debian: valgrind)"
list=$(sed -n '/^Skipped, and why:$/,$p' "$dir/out")
[[ $list == "$expected" ]] || fail "the list is not the expected one:
$expected"

# A run that skips nothing says so, with ctest's status 0.
cat >"$dir/CTestTestfile.cmake" <<FIXTURE
add_test(e2e.plain_test bash -c "echo PASS")
FIXTURE
bash "$script" "$dir" >"$dir/out" 2>&1 || fail "status $?, with nothing failed"
[[ $(tail -n 1 "$dir/out") == "Skipped: none." ]] || fail "no 'Skipped: none.'"

# A test that leaves a process running, out of its session and group.
cat >"$dir/CTestTestfile.cmake" <<FIXTURE
add_test(e2e.leaky_test bash -c "setsid sleep 300 </dev/null >/dev/null 2>&1 & echo \\\$! >'$dir/leaked'")
FIXTURE
status=0
bash "$script" "$dir" >"$dir/out" 2>&1 || status=$?
[[ $status == 1 ]] || fail "status $status after a process was left running, not 1"
leaked=$(cat "$dir/leaked")
grep -qE "^  $leaked: sleep 300 ?\$" "$dir/out" || fail "the process left running, $leaked, is not named"
[[ ! -e /proc/$leaked ]] || [[ $(cut -d ' ' -f 3 "/proc/$leaked/stat") == Z ]] ||
    fail "the process left running, $leaked, was not ended"
echo "PASS ctest_report_test"
