#!/usr/bin/env bash
# Runs ctest in BUILD_DIR with the ARGs given, then lists every case that was
# skipped, one line each with its reason, whether ctest passed or failed, and
# ends with ctest's status. The reasons come from each test's output as ctest
# logs it: a script's "SKIP: reason" lines (a case it could not run, or all of
# them), and GoogleTest's skips (the line after "Skipped").
#
# Every process of the run carries DEVUVA_TEST_RUN, which names the run (a
# name of its own, also in a run inside another); one still there after ctest
# is listed, ended, and fails the run (status 1 where ctest passed).
#
#   tests/ctest_report.sh BUILD_DIR [ARG...]
set -uo pipefail
source "$(dirname "$0")/e2e/processes.sh"

if [[ $# -lt 1 || ! -d $1 ]]; then
    echo "usage: $0 BUILD_DIR [ctest argument...]" >&2
    exit 2
fi
build=$1
shift

log=$build/Testing/Temporary/LastTest.log
rm -f "$log"
export DEVUVA_TEST_RUN=$(date +%s%N).$$
(cd "$build" && ctest "$@")
status=$?

# Each test's block in the log: "N/M Testing: NAME", its command, then its
# output between the line of dashes after "Output:" and "<end of output>".
skips=$(awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = substr($0, index($0, "Testing: ") + 9); next }
    /^Output:$/ { getline; output = 1; gtest = ""; next }
    /^<end of output>$/ {
        if (gtest == "waiting") print name ": (no reason given)"
        output = 0
        next
    }
    !output { next }
    gtest == "waiting" {
        reason = $0
        sub(/^[ \t]+/, "", reason)
        if (/^\[  SKIPPED \]/) { print name ": (no reason given)"; gtest = "said" }
        else if (reason != "") { print name ": " reason; gtest = "said" }
        next
    }
    /^SKIP: / { print name ": " substr($0, 7); next }
    /: Skipped$/ && gtest == "" { gtest = "waiting"; next }
' "$log" 2>/dev/null | LC_ALL=C sort)

echo
if [[ -n $skips ]]; then
    echo "Skipped, and why:"
    sed 's/^/  /' <<<"$skips"
else
    echo "Skipped: none."
fi

# A process that is still ending (a tmux server as its script closed it) is
# given a moment; what is left after it was left behind.
mark=DEVUVA_TEST_RUN=$DEVUVA_TEST_RUN
for ((i = 0; i < 20; ++i)); do
    left=$(marked_processes "$mark")
    [[ -z $left ]] && break
    sleep 0.1
done
if [[ -n $left ]]; then
    echo "Left running by the tests ($mark), now ended:"
    for pid in $left; do
        echo "  $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    done
    # shellcheck disable=SC2086 # one pid a word
    end_processes $left
    ((status != 0)) || status=1
fi
exit "$status"
