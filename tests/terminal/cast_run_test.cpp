// Whole runs written as casts: a live cast keeps the same record, byte for
// byte, as the same seed's live run on a terminal that ends it by the quit
// question's "a" after as many frames; a replay cast holds the whole replay;
// either way one event a frame, stepping by the pause.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "control/saver.h"
#include "file/asciicast_file.h"
#include "support/case_name.h"
#include "support/saver_run.h"
#include "support/temp_dir.h"
#include "terminal/cast_device.h"

namespace devuva {
namespace {

using testing_support::ReadFile;
using testing_support::SaverRig;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr TimeOfDay kTime{12, 34, 56, 78};
constexpr char kThreeFrames[] = "10\r\n5\r\n11\r\n6\r\n12\r\n7\r\n";

struct Written {
    int status = -1;
    std::string record;
    std::vector<uint64_t> eventMs;  // the time of every event, in order
};

// The times of the cast's events, as milliseconds.
std::vector<uint64_t> EventTimes(const std::string& cast) {
    std::vector<uint64_t> times;
    for (std::size_t at = cast.find("\n[") + 1; at != 0; at = cast.find("\n[", at) + 1) {
        const std::string seconds = cast.substr(at + 1, cast.find(',', at) - at - 1);
        times.push_back(static_cast<uint64_t>(std::stold(seconds) * 1000 + 0.5L));
    }
    return times;
}

// The run written as a cast in a directory of its own; record the record's
// bytes before the run, if any.
Written WriteCast(const RunSettings& settings, uint64_t frames, const char* record = nullptr) {
    TempDir dir;
    if (record != nullptr) WriteFile("Devuva.pos", record);
    AsciicastFile cast;
    EXPECT_EQ(cast.Start("run.cast", {.term = CastDevice::kTerm, .title = "t"}), 0);
    auto state = std::make_unique<SaverState>();
    auto positions = std::make_unique<Record>();
    Random random;
    CastDevice device(cast, frames);
    device.SetTime(kTime);
    Console console(device);
    Written written;
    written.status = RunSaver(*state, *positions, console, random, settings).status;
    EXPECT_EQ(cast.Finish(), 0);
    written.record = ReadFile("Devuva.pos");
    written.eventMs = EventTimes(ReadFile("run.cast"));
    return written;
}

RunSettings Live(uint8_t mode, const char* text, uint16_t delayMs) {
    RunSettings settings;
    settings.preset.mode = mode;
    settings.preset.replay = false;
    settings.preset.item = text == nullptr ? Preset::Item::kCross : Preset::Item::kText;
    settings.preset.text = text == nullptr ? "" : text;
    settings.delayMs = delayMs;
    return settings;
}

std::vector<uint64_t> Steps(std::size_t count, uint64_t delayMs) {
    std::vector<uint64_t> times;
    for (std::size_t frame = 0; frame < count; ++frame)
        times.push_back(frame * delayMs);
    return times;
}

struct LiveCase {
    const char* name;
    RunSettings settings;
    uint64_t frames;
    friend void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.name; }
};

class LiveCast : public testing::TestWithParam<LiveCase> {};

TEST_P(LiveCast, KeepsTheRecordOfTheSameRunEndedByTheQuitQuestion) {
    const LiveCase& c = GetParam();
    const Written written = WriteCast(c.settings, c.frames);
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.eventMs, Steps(c.frames, c.settings.delayMs));

    auto rig = std::make_unique<SaverRig>();
    rig->device.SetTime(kTime);
    rig->settings = c.settings;
    rig->device.TypeAt((c.frames - 1) * c.settings.delayMs, "0a");
    rig->Run();
    ASSERT_TRUE(rig->end);
    EXPECT_EQ(rig->end->status, 0);
    const std::string typed = ReadFile("Devuva.pos");
    EXPECT_EQ(SaverRig::RecordNumbers().size(), 2 * c.frames);
    EXPECT_EQ(written.record, typed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveCast,
    testing::Values(
        LiveCase{.name = "CrossInModeTwo", .settings = Live(2, nullptr, 100), .frames = 37},
        LiveCase{.name = "MessageAtItsOwnPace", .settings = Live(3, "Ahoj", 250), .frames = 50},
        LiveCase{.name = "OneFrame", .settings = Live(0, nullptr, 100), .frames = 1}),
    testing_support::CaseName());

TEST(ReplayCast, HoldsTheWholeReplayAndLeavesTheRecordAsItWas) {
    RunSettings settings = Live(3, nullptr, 40);
    settings.preset.replay = true;
    const Written written = WriteCast(settings, 0, kThreeFrames);
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.eventMs, Steps(3, 40));
    EXPECT_EQ(written.record, kThreeFrames);
}

}  // namespace
}  // namespace devuva
