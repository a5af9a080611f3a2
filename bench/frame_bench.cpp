// One frame of the loop on the scripted device, as the program draws it: the
// colour mode, the item, the status panel, the record append (live) or the
// record read and the replay indicator (replay), and the show at the pause.
// The record is a real file in a temporary directory.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "console/console.h"
#include "control/frame_loop.h"
#include "motion/motion.h"
#include "record/record.h"
#include "record/replay_reader.h"
#include "state/saver_state.h"
#include "support/scripted_device.h"

namespace devuva::bench {
namespace {

constexpr TimeOfDay kSeedTime{12, 34, 56, 78};

// The state the setup dialogue and start-up would leave for a live run.
struct LiveRun {
    BenchDir dir;
    ScriptedDevice device;
    Console console{device};
    SaverState state;
    Record record;
    Random random;

    LiveRun(uint8_t mode, std::string_view text, ScreenSize size = {}, uint32_t trail = 0) {
        if (size != ScreenSize{}) {
            device.Fill(size.columns, size.rows);
            console.FitScreen();
        }
        if (trail != 0) console.KeepTrail(trail);
        state.colouring.colourMode = mode;
        state.lastKey = text == "X" ? '0' : '1';
        state.shownText.Assign(text);
        BindRecord(record);
        CreateRecord(record);
        SeedRandom(random, kSeedTime);
        PickStart(state.item, random, size);
        state.colouring.colour = 7;
    }

    // The next frame of the current run, starting a new run when it is over.
    void Frame() {
        if (state.item.stepIndex >= state.item.runLength) {
            do {
                PickDirection(state.item, random);
            } while (state.item.runLength == 0);
            state.item.stepIndex = 0;
        }
        ++state.item.stepIndex;
        RunFrame(state, record, console, random);
    }
};

void LiveFrame(benchmark::State& bench, uint8_t mode, std::string_view text, ScreenSize size = {},
               uint32_t trail = 0) {
    LiveRun run(mode, text, size, trail);
    for (auto _ : bench) {
        run.Frame();
        benchmark::DoNotOptimize(run.device.shown);
    }
    CloseRecord(run.record);
    bench.SetItemsProcessed(bench.iterations());
}

void BM_FrameLiveX(benchmark::State& bench) {
    LiveFrame(bench, static_cast<uint8_t>(bench.range(0)), "X");
}
BENCHMARK(BM_FrameLiveX)->ArgName("mode")->DenseRange(0, 3);

void BM_FrameLiveMessage20(benchmark::State& bench) {
    LiveFrame(bench, 3, "Sporic bezi v klidu!");
}
BENCHMARK(BM_FrameLiveMessage20);

// The "X" in mode 2 with a trail of `trail` frames (0: none), on the 80x25
// screen and on a screen of 255x100.
void BM_FrameLiveTrail(benchmark::State& bench) {
    const ScreenSize size = bench.range(1) == 0 ? ScreenSize{} : ScreenSize{255, 100};
    LiveFrame(bench, 2, "X", size, static_cast<uint32_t>(bench.range(0)));
}
BENCHMARK(BM_FrameLiveTrail)->ArgNames({"trail", "filled"})->ArgsProduct({{0, 600}, {0, 1}});

// A replay of a long record in mode 0; when the record is used up the replay
// would wait for a key, which the script does not have, so it starts over.
void BM_FrameReplay(benchmark::State& bench) {
    BenchDir dir;
    WriteRecord(kRecordName, 1 << 20);
    ScriptedDevice device;
    Console console{device};
    SaverState state;
    Record record;
    Random random;
    state.colouring.colourMode = 0;
    state.lastKey = '0';
    state.shownText.Assign("X");
    state.replaying = true;
    BindRecord(record);
    OpenRecord(record);
    SeedRandom(random, kSeedTime);
    PickStart(state.item, random, ScreenSize{});
    state.colouring.colour = 7;
    CountRecordLines(record, state.progress);
    state.item.runLength = 1;
    state.item.stepIndex = 1;
    for (auto _ : bench) {
        try {
            RunFrame(state, record, console, random);
        } catch (const ScriptExhausted&) {
            bench.PauseTiming();
            OpenRecord(record);
            state.progress.framesPlayed = 0;
            bench.ResumeTiming();
        }
        benchmark::DoNotOptimize(device.shown);
    }
    CloseRecord(record);
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_FrameReplay);

}  // namespace
}  // namespace devuva::bench
