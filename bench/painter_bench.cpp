// The terminal device's screen diff: TerminalPainter::Paint copying each
// frame's changed cells into ncurses and ncurses' refresh, on frames drawn
// beforehand by the frame loop on the scripted device. ncurses runs as
// xterm-256color at 80x25 with its output going to a temporary file, so no
// terminal is needed; the file's growth gives the bytes a frame sends.
#include <benchmark/benchmark.h>
#include <curses.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "console/console.h"
#include "console/scripted_device.h"
#include "console/terminal_painter.h"
#include "control/frame_loop.h"
#include "control/saver_state.h"
#include "motion/motion.h"
#include "record/record.h"

namespace devuva::bench {
namespace {

constexpr int kFrames = 1000;

// The screens a live run shows, frame by frame.
std::vector<Screen> LiveScreens(uint8_t mode) {
    BenchDir dir;
    ScriptedDevice device;
    Console console{device};
    SaverState state;
    Random random;
    state.colourMode = mode;
    state.lastKey = '0';
    state.shownText.Assign("X");
    BindRecord(state);
    CreateRecord(state);
    SeedRandom(random, {12, 34, 56, 78});
    PickStart(state, random);
    state.colour = 7;
    std::vector<Screen> screens;
    while (screens.size() < kFrames) {
        do {
            PickDirection(state, random);
        } while (state.runLength == 0);
        const uint8_t frames = state.runLength;
        for (state.stepIndex = 1; screens.size() < kFrames; ++state.stepIndex) {
            DrawFrame(state, console, random);
            screens.push_back(device.shown);
            if (state.stepIndex == frames) break;
        }
    }
    CloseRecord(state);
    return screens;
}

// ncurses on a temporary file, as the terminal session sets it up.
class Curses {
  public:
    Curses() {
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        out_ = std::tmpfile();
        in_ = std::fopen("/dev/null", "r");
        screen_ = newterm("xterm-256color", out_, in_);
        if (screen_ == nullptr) std::abort();
        set_term(screen_);
        nonl();
        idlok(stdscr, FALSE);
        leaveok(stdscr, FALSE);
        scrollok(stdscr, FALSE);
        // As the session does: from then on a refresh is one write.
        endwin();
    }
    ~Curses() {
        endwin();
        delscreen(screen_);
        std::fclose(out_);
        std::fclose(in_);
    }
    long BytesOut() {
        std::fflush(out_);
        return std::ftell(out_);
    }

  private:
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
    SCREEN* screen_ = nullptr;
};

void BM_PaintFrame(benchmark::State& bench) {
    const std::vector<Screen> screens = LiveScreens(static_cast<uint8_t>(bench.range(0)));
    Curses curses;
    TerminalPainter painter(true);
    painter.Paint(screens[0], false);
    std::size_t next = 1;
    const long bytesBefore = curses.BytesOut();
    for (auto _ : bench) {
        painter.Paint(screens[next], false);
        if (++next == screens.size()) next = 1;
    }
    bench.counters["bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(curses.BytesOut() - bytesBefore) /
                           static_cast<double>(bench.iterations()));
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_PaintFrame)->ArgName("mode")->Arg(0)->Arg(3);

}  // namespace
}  // namespace devuva::bench
