#!/usr/bin/env bash
# Runs every libFuzzer target of a build for a set time, side by side, and
# prints each one's executions and time. The committed seeds are read, never
# written: new inputs go to BUILD/fuzz/work/TARGET, a crashing or hanging
# input to BUILD/fuzz/artifacts/TARGET. Any crash, hang or broken invariant
# fails the run.
#
# usage: run_fuzz.sh BUILD_DIR SECONDS [TARGET...]   (default: every target built)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for binary in "$build"/fuzz/fuzz_*; do
        name=$(basename "$binary")
        case "$name" in fuzz_corpus_*) continue ;; esac
        [ -x "$binary" ] && targets+=("${name#fuzz_}")
    done
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build/fuzz (configure with clang and -DDEVUVA_FUZZ=ON)" >&2
    exit 1
fi

# The targets change into a private directory of their own, so every path
# handed to libFuzzer is absolute.
export DEVUVA_TEST_TMP="$build/fuzz"
declare -A pids
for target in "${targets[@]}"; do
    work="$build/fuzz/work/$target"
    artifacts="$build/fuzz/artifacts/$target"
    mkdir -p "$work" "$artifacts"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$work" "$root/fuzz/corpus/$target" >"$build/fuzz/$target.log" 2>&1 &
    pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
    log="$build/fuzz/$target.log"
    if wait "${pids[$target]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        found=$(find "$build/fuzz/work/$target" -type f | wc -l)
        printf 'fuzz %-14s %10s executions in %4s s (%s/s), %s inputs in its work corpus, 0 crashes\n' \
            "$target" "${runs:-?}" "${took:-?}" "${rate:-?}" "$found"
    else
        failed=1
        echo "fuzz $target FAILED; the input is kept in $build/fuzz/artifacts/$target" >&2
        tail -n 40 "$log" >&2
    fi
done
exit $failed
