# A machine without GoogleTest: the build still configures, with the program's
# target and without the tests, and `make test` stops before building, naming
# the Debian package to install, with a failing status; the fuzz targets'
# corpus runners and the benchmarks (where Google Benchmark is installed)
# still have their targets.
set -euo pipefail

if [[ $# -lt 1 || ! -x $1 ]]; then
    echo "usage: bash $0 <path-to-devuva>" >&2
    exit 2
fi
source=$(realpath "$(dirname "$0")/../..")
build=$(mktemp -d "${TMPDIR:-/tmp}/devuva-nogtest.XXXXXX")
trap 'rm -rf "$build"' EXIT
fail() {
    echo "FAIL (without_gtest_test): $*" >&2
    exit 1
}

status=0
make -s -C "$source" BUILD="$build" CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON test \
    >"$build/out.log" 2>"$build/err.log" || status=$?
[[ $status != 0 ]] || fail "make test succeeded without GoogleTest"
grep -q "the tests need these Debian packages, not installed: libgtest-dev" "$build/err.log" ||
    fail "make test did not name libgtest-dev: $(cat "$build/err.log")"
grep -q "CMake Error" "$build/out.log" "$build/err.log" && fail "CMake failed: $(cat "$build/err.log")"
[[ -f $build/Makefile ]] || fail "no build system was written"
[[ ! -e $build/tests/devuva_tests ]] || fail "the tests were built"
make -s -C "$build" help | grep -x '\.\.\. devuva' >/dev/null || fail "no target for the program"
for target in devuva_test_support fuzz_corpus_replay_reader fuzz_corpus_key_decoder; do
    make -s -C "$build" help | grep -x "\.\.\. $target" >/dev/null || fail "no target $target"
done
if pkg-config --exists benchmark 2>/dev/null; then
    cmake -S "$source" -B "$build/bench" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DDEVUVA_BENCH=ON \
        >"$build/bench.log" 2>&1 || fail "the benchmarks did not configure: $(cat "$build/bench.log")"
    make -s -C "$build/bench" help | grep -x '\.\.\. devuva_bench' >/dev/null ||
        fail "no target for the benchmarks"
fi
echo "PASS without_gtest_test"
