// A long live run and its replay on the scripted device: a million frames
// with a fixed seed (fewer under a sanitizer, or DEVUVA_SOAK_FRAMES), then
// the same record played back. The program keeps no memory that grows with
// the run, the record holds two whole lines a frame and every step obeys the
// motion rules, and the replay draws the record's positions one by one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "support/saver_run.h"

namespace devuva {
namespace {

using testing_support::TempDir;

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kDefaultFrames = 100'000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr uint64_t kDefaultFrames = 100'000;
#else
constexpr uint64_t kDefaultFrames = 1'000'000;
#endif
#else
constexpr uint64_t kDefaultFrames = 1'000'000;
#endif

uint64_t SoakFrames() {
    const char* frames = std::getenv("DEVUVA_SOAK_FRAMES");
    return frames != nullptr ? std::strtoull(frames, nullptr, 10) : kDefaultFrames;
}

// A field of /proc/self/status in kB, e.g. "VmRSS".
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    return -1;
}

struct Position {
    uint8_t x = 0;
    uint8_t y = 0;
};

// Reads the record a line at a time: a number from 0 to 255 in its shortest
// form and CR LF, nothing else.
class RecordLines {
  public:
    explicit RecordLines(const char* name) : in_(name, std::ios::binary) {}

    bool Next(uint8_t& value) {
        std::string digits;
        int c;
        while ((c = in_.get()) >= '0' && c <= '9')
            digits.push_back(static_cast<char>(c));
        if (c == EOF && digits.empty()) return false;
        if (c != '\r' || in_.get() != '\n' || digits.empty() || digits.size() > 3 ||
            (digits.size() > 1 && digits[0] == '0') || std::stoi(digits) > 255) {
            malformed_ = true;
            return false;
        }
        value = static_cast<uint8_t>(std::stoi(digits));
        return true;
    }
    bool Pair(Position& position) {
        if (!Next(position.x)) return false;
        if (!Next(position.y)) malformed_ = true;
        return !malformed_;
    }
    bool malformed() const { return malformed_; }

  private:
    std::ifstream in_;
    bool malformed_ = false;
};

// One step of the wandering motion: a cell in each way at most, modulo 256,
// and 0 taken back to 1 by the border rules.
bool OneStep(Position from, Position to) {
    auto near = [](uint8_t a, uint8_t b) {
        for (int d = -1; d <= 1; ++d) {
            uint8_t stepped = static_cast<uint8_t>(a + d);
            if (stepped == 0) stepped = 1;
            if (stepped == b) return true;
        }
        return false;
    };
    return near(from.x, to.x) && near(from.y, to.y);
}

// Takes VmRSS a tenth of the way through a run and at its end, so growth
// with the frames shows apart from what the first frames touch once.
struct RssSamples {
    long early = -1;
    long late = -1;
    void At(uint64_t frame, uint64_t frames) {
        if (frame == frames / 10) early = StatusKb("VmRSS");
        if (frame == frames) late = StatusKb("VmRSS");
    }
};

// Samples the live run where it pauses after each frame.
class LiveWatch : public ScriptedDevice {
  public:
    explicit LiveWatch(uint64_t frames) : frames_(frames) {}
    void Pause(Screen& screen, unsigned ms, Keyboard& keyboard) override {
        rss.At(pauses + 1, frames_);
        ScriptedDevice::Pause(screen, ms, keyboard);
    }
    RssSamples rss;

  private:
    uint64_t frames_;
};

// Compares each replayed frame with the record as it is read, where the
// program waits: after a frame, or for the key after the last one.
class ReplayWatch : public ScriptedDevice {
  public:
    ReplayWatch(const SaverState& state, const char* record, uint64_t frames)
        : state_(state), record_(record), frames_(frames) {}

    void Pause(Screen& screen, unsigned ms, Keyboard& keyboard) override {
        Look();
        ScriptedDevice::Pause(screen, ms, keyboard);
    }
    void WaitForInput(Screen& screen, Keyboard& keyboard) override {
        Look();
        ScriptedDevice::WaitForInput(screen, keyboard);
    }

    uint64_t framesSeen = 0;
    uint64_t mismatches = 0;
    uint64_t skipped = 0;  // frames counted without a wait in between
    RssSamples rss;

  private:
    void Look() {
        if (!state_.replaying || state_.progress.framesPlayed == static_cast<int32_t>(framesSeen))
            return;
        if (state_.progress.framesPlayed != static_cast<int32_t>(framesSeen + 1)) ++skipped;
        framesSeen = static_cast<uint64_t>(state_.progress.framesPlayed);
        Position stored;
        if (!record_.Pair(stored) || stored.x != state_.item.posX || stored.y != state_.item.posY)
            ++mismatches;
        rss.At(framesSeen, frames_);
    }

    const SaverState& state_;
    RecordLines record_;
    uint64_t frames_;
};

TEST(Soak, AMillionFramesKeepMemoryFlatAndReplayTheSamePath) {
    const uint64_t frames = SoakFrames();
    ASSERT_GT(frames, 1u);
    TempDir dir;
    const long rssBefore = StatusKb("VmRSS");
    const long peakBefore = StatusKb("VmHWM");

    // The live run: mode 3, the "X", no keys; it is stopped during the frame
    // after the last pause, whose position is already appended.
    RssSamples liveRss;
    {
        LiveWatch device(frames);
        device.SetTime({12, 34, 56, 78});
        device.Type("3 0").StopAt((frames - 1) * 100);
        Console console(device);
        SaverState state;
        Record record;
        Random random;
        EXPECT_THROW(RunSaver(state, record, console, random), ScriptExhausted);
        record.SaveBuffered();
        EXPECT_EQ(device.pauses, frames);
        liveRss = device.rss;
    }
    const long rssAfterLive = StatusKb("VmRSS");

    // Its replay, compared frame by frame with the record.
    SaverState state;
    Record replayed;
    ReplayWatch device(state, "Devuva.pos", frames);
    const uint64_t endMs = frames * 100 + 1000;
    device.Type("3\r0").TypeAt(endMs, " ").StopAt(endMs + 1000);
    Console console(device);
    Random random;
    const ProgramEnd end = RunSaver(state, replayed, console, random);
    const long rssAfterReplay = StatusKb("VmRSS");
    const long peakAfter = StatusKb("VmHWM");

    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(state.progress.recordLines, static_cast<int32_t>(2 * frames));
    EXPECT_EQ(state.progress.framesPlayed, static_cast<int32_t>(frames));
    EXPECT_EQ(device.framesSeen, frames);
    EXPECT_EQ(device.skipped, 0u);
    EXPECT_EQ(device.mismatches, 0u) << "the replay drew other positions than the record holds";

    // The record on its own: two whole lines a frame, one step between frames,
    // no 0 for the "X".
    RecordLines record("Devuva.pos");
    Position previous, position;
    uint64_t pairs = 0, badSteps = 0, zeros = 0;
    while (record.Pair(position)) {
        if (position.x == 0 || position.y == 0) ++zeros;
        if (pairs > 0 && !OneStep(previous, position)) ++badSteps;
        previous = position;
        ++pairs;
    }
    EXPECT_FALSE(record.malformed());
    EXPECT_EQ(pairs, frames);
    EXPECT_EQ(badSteps, 0u);
    EXPECT_EQ(zeros, 0u);

    // Nothing the program keeps grows with the frames: from a tenth of each
    // run to its end a page or two at most, and over the whole test what the
    // first frames touch once.
    constexpr long kFlatKb = 64;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's shadow and quarantine pages come on top.
    constexpr long kSlackKb = 4096;
#else
    constexpr long kSlackKb = 1024;
#endif
    ASSERT_GE(liveRss.early, 0);
    ASSERT_GE(device.rss.early, 0);
    EXPECT_LE(liveRss.late - liveRss.early, kFlatKb);
    EXPECT_LE(device.rss.late - device.rss.early, kFlatKb);
    EXPECT_LE(rssAfterLive - rssBefore, kSlackKb);
    EXPECT_LE(rssAfterReplay - rssBefore, kSlackKb);
    EXPECT_LE(peakAfter - peakBefore, kSlackKb);
    std::printf(
        "[ soak ] %llu frames each way; VmRSS %ld kB before; live %ld -> %ld kB (a tenth "
        "-> end), %ld kB after; replay %ld -> %ld kB, %ld kB after; VmHWM %ld -> %ld kB\n",
        static_cast<unsigned long long>(frames), rssBefore, liveRss.early, liveRss.late,
        rssAfterLive, device.rss.early, device.rss.late, rssAfterReplay, peakBefore, peakAfter);
}

}  // namespace
}  // namespace devuva
