// Whole runs around the record's guards: a second devuva in the directory of
// a running one, and a long count that a break or a signal cuts short.
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "console/console.h"
#include "control/saver.h"
#include "support/scripted_device.h"
#include "support/temp_dir.h"

namespace devuva {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr char kRecord[] = "Devuva.pos";

// A scripted device that does one thing of its own, at the first pause at or
// after a time, or at the n-th look at the input between waits.
class HookedDevice : public ScriptedDevice {
  public:
    std::function<void()> atPause;
    uint64_t pauseAtMs = 0;
    std::function<void(Keyboard&)> atPoll;
    int pollNumber = 0;
    int polls = 0;

    void Pause(Screen& screen, unsigned ms, Keyboard& keyboard) override {
        if (atPause && nowMs >= pauseAtMs) std::exchange(atPause, nullptr)();
        ScriptedDevice::Pause(screen, ms, keyboard);
    }
    void Poll(Keyboard& keyboard) override {
        if (++polls == pollNumber && atPoll) atPoll(keyboard);
        ScriptedDevice::Poll(keyboard);
    }
};

struct Outcome {
    ProgramEnd end;
    SaverState state;
    Record record;
};

// A whole run on the device, in the current directory.
void RunOn(HookedDevice& device, Outcome& run) {
    Console console(device);
    Random random;
    run.end = RunSaver(run.state, run.record, console, random);
}

// A live run of the "X" in mode 3 that quits after `frames` frames with that
// answer to the quit question.
void ScriptLive(HookedDevice& device, TimeOfDay time, uint64_t frames, const char* answer) {
    device.SetTime(time);
    device.Type("3 0").TypeAt(frames * 100, "0").TypeAt(frames * 100 + 50, answer);
}

TEST(TwoLiveRuns, TheFirstKeepsItsRecordWholeAndTheSecondSaysItWasNotRecorded) {
    TempDir dir;
    const TimeOfDay firstTime{12, 34, 56, 78};
    // What the first run records when it runs alone.
    std::string alone;
    {
        HookedDevice device;
        ScriptLive(device, firstTime, 40, "a");
        auto run = std::make_unique<Outcome>();
        RunOn(device, *run);
        ASSERT_EQ(run->end.status, 0);
        alone = ReadFile(kRecord);
        ASSERT_GT(alone.size(), 128u);
    }
    // The same run, with a second one started in the directory at its
    // twentieth frame: the second runs its own course, other frames, and
    // asks for the record to be deleted.
    auto first = std::make_unique<Outcome>();
    auto second = std::make_unique<Outcome>();
    HookedDevice firstDevice;
    ScriptLive(firstDevice, firstTime, 40, "a");
    firstDevice.pauseAtMs = 2000;
    firstDevice.atPause = [&] {
        HookedDevice secondDevice;
        ScriptLive(secondDevice, {1, 2, 3, 4}, 25, "n");
        RunOn(secondDevice, *second);
    };
    RunOn(firstDevice, *first);

    EXPECT_EQ(second->end.status, 0);
    EXPECT_EQ(second->end.complaint,
              "devuva: 'Devuva.pos' is in use by another devuva; this run was not recorded\n");
    EXPECT_EQ(first->end.status, 0);
    EXPECT_EQ(first->end.complaint, "");
    EXPECT_EQ(ReadFile(kRecord), alone) << "one record, whole, of the first run alone";
}

// A record of about 1 MiB, read in 64 KiB pieces, that a third look at the
// input cuts short in its count.
struct Interruption {
    const char* name;
    std::function<void(Keyboard&)> act;
    Ending::Cause cause;
    int status;
    const char* farewell;
};

TEST(CountRecordLines, ABreakOrASignalBetweenPiecesEndsTheCountAtOnce) {
    const Interruption cases[] = {
        {.name = "Ctrl-C typed",
         .act = [](Keyboard& keyboard) { keyboard.RequestBreak(); },
         .cause = Ending::Cause::kBreakTyped,
         .status = 255,
         .farewell = "^C\r\n"},
        {.name = "SIGTERM",
         .act = [](Keyboard&) { throw Ending::BySignal(SIGTERM); },
         .cause = Ending::Cause::kSignal,
         .status = 128 + SIGTERM,
         .farewell = ""},
    };
    std::string record;
    while (record.size() < (1u << 20))
        record += "12\r\n5\r\n";
    const int32_t lines = static_cast<int32_t>(record.size() / 7 * 2);
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(kRecord, record);
        HookedDevice device;
        device.Type("0\r0").StopAt(100000);
        device.pollNumber = 3;
        device.atPoll = c.act;
        auto run = std::make_unique<Outcome>();
        RunOn(device, *run);
        EXPECT_EQ(run->end.cause, c.cause);
        EXPECT_EQ(run->end.status, c.status);
        EXPECT_EQ(run->end.farewell, c.farewell);
        EXPECT_EQ(device.polls, 3) << "nothing read after the third look";
        EXPECT_GT(run->state.progress.recordLines, 0);
        EXPECT_LT(run->state.progress.recordLines, lines / 4) << "the count went on";
        EXPECT_EQ(device.pauses, 0u) << "no frame was drawn";
        EXPECT_EQ(ReadFile(kRecord), record);
    }
}

}  // namespace
}  // namespace devuva
