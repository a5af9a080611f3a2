// The terminal device's screen diff: FrameWriter::Frame building each frame's
// changes, written to a temporary file as the device writes them to the
// terminal, on frames drawn beforehand by the frame loop on the scripted
// device. The writer is on the xterm-256color terminfo entry at 80x25, so no
// terminal is needed; the file's growth gives the bytes a frame sends.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "console/console.h"
#include "control/frame_loop.h"
#include "motion/motion.h"
#include "record/record.h"
#include "render/frame_writer.h"
#include "state/saver_state.h"
#include "support/scripted_device.h"
#include "terminal/load_capabilities.h"

namespace devuva::bench {
namespace {

constexpr int kFrames = 1000;

// The screens a live run shows, frame by frame.
std::vector<Screen> LiveScreens(uint8_t mode) {
    BenchDir dir;
    ScriptedDevice device;
    Console console{device};
    SaverState state;
    Record record;
    Random random;
    state.colouring.colourMode = mode;
    state.lastKey = '0';
    state.shownText.Assign("X");
    BindRecord(record);
    CreateRecord(record);
    SeedRandom(random, {12, 34, 56, 78});
    PickStart(state.item, random, ScreenSize{});
    state.colouring.colour = 7;
    std::vector<Screen> screens;
    while (screens.size() < kFrames) {
        do {
            PickDirection(state.item, random);
        } while (state.item.runLength == 0);
        const uint8_t frames = state.item.runLength;
        for (state.item.stepIndex = 1; screens.size() < kFrames; ++state.item.stepIndex) {
            RunFrame(state, record, console, random);
            screens.push_back(device.shown);
            if (state.item.stepIndex == frames) break;
        }
    }
    CloseRecord(record);
    return screens;
}

// A temporary file for the output.
class OutputFile {
  public:
    OutputFile() : out_(std::tmpfile()) {
        if (out_ == nullptr) std::abort();
    }
    ~OutputFile() { std::fclose(out_); }
    void Write(std::string_view bytes) {
        if (write(fileno(out_), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
    }
    long BytesOut() { return static_cast<long>(lseek(fileno(out_), 0, SEEK_CUR)); }

  private:
    FILE* out_ = nullptr;
};

void BM_PaintFrame(benchmark::State& bench) {
    const std::vector<Screen> screens = LiveScreens(static_cast<uint8_t>(bench.range(0)));
    const TerminalCapabilities caps = LoadCapabilities("xterm-256color", -1, true);
    FrameWriter writer(caps, {80, 25});
    OutputFile out;
    out.Write(writer.Frame(screens[0], false));
    std::size_t next = 1;
    const long bytesBefore = out.BytesOut();
    for (auto _ : bench) {
        out.Write(writer.Frame(screens[next], false));
        if (++next == screens.size()) next = 1;
    }
    bench.counters["bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(out.BytesOut() - bytesBefore) /
                           static_cast<double>(bench.iterations()));
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_PaintFrame)->ArgName("mode")->Arg(0)->Arg(3);

}  // namespace
}  // namespace devuva::bench
