// CountRecordLines on records of 1 MB and 100 MB, next to `wc -l` on the same
// file. Both read the file from the page cache (it has just been written),
// so the ratio compares the counting itself, not the disk. wc's figure is a
// whole process (start included), the best of five runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "record/record.h"
#include "record/replay_reader.h"
#include "state/saver_state.h"

extern char** environ;

namespace devuva::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The best of five runs of `wc -l name`, its output thrown away.
double WcSeconds(const std::string& name) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char wc[] = "wc";
        char flag[] = "-l";
        std::string path = name;
        char* argv[] = {wc, flag, path.data(), nullptr};
        const auto start = Clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0) std::abort();
        int status = 0;
        waitpid(pid, &status, 0);
        best = std::min(best, Seconds(Clock::now() - start));
        posix_spawn_file_actions_destroy(&actions);
    }
    return best;
}

void BM_CountRecordLines(benchmark::State& bench) {
    BenchDir dir;
    const uint64_t bytes = static_cast<uint64_t>(bench.range(0)) << 20;
    const uint64_t frames = WriteRecord(kRecordName, bytes);
    const double wc = WcSeconds(kRecordName);
    const double wcEmpty = WcSeconds("/dev/null");
    SaverState state;
    Record record;
    BindRecord(record);
    const long rssBefore = PeakRssKib();
    Clock::duration counting{};
    for (auto _ : bench) {
        const auto start = Clock::now();
        CountRecordLines(record, state.progress);
        counting += Clock::now() - start;
        CloseRecord(record);
        benchmark::DoNotOptimize(state.progress.recordLines);
    }
    if (static_cast<uint64_t>(state.progress.recordLines) != 2 * frames) {
        bench.SkipWithError("the count does not match the record");
        return;
    }
    const double mean = Seconds(counting) / static_cast<double>(bench.iterations());
    bench.counters["lines"] = static_cast<double>(state.progress.recordLines);
    bench.counters["wc_ms"] = wc * 1e3;
    bench.counters["wc_start_ms"] = wcEmpty * 1e3;
    bench.counters["x_wc"] = mean / wc;
    bench.counters["rss_growth_KiB"] = static_cast<double>(PeakRssKib() - rssBefore);
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * bytes));
}
BENCHMARK(BM_CountRecordLines)->ArgName("MiB")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace devuva::bench
