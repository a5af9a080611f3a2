// Whole runs written as casts: a live cast keeps the same record, byte for
// byte, as the same seed's live run on a terminal that ends it by the quit
// question's "a" after as many frames; a replay cast holds the whole replay;
// either way one event a frame, stepping by the pause.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "control/saver.h"
#include "file/asciicast_file.h"
#include "support/case_name.h"
#include "support/pass_through_files.h"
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

// A disk that fills up under the cast: its writes fail with ENOSPC from the
// given one on, the first being the header's.
class FillingDisk : public testing_support::PassThroughFiles {
  public:
    explicit FillingDisk(int failsFrom) : failsFrom_(failsFrom) {}
    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        if (++writes_ < failsFrom_) return real().Write(fd, buffer, size);
        full_ = true;
        errno = ENOSPC;
        return -1;
    }
    bool Full() const { return full_; }

  private:
    int failsFrom_;
    int writes_ = 0;
    bool full_ = false;
};

// The record's file system, beside a cast's: once the cast's disk is full the
// record takes one write more, its buffer's; a run that went on would write
// again, which fails the test and the write, so such a run ends here instead
// of running through all its frames.
class RecordBesideTheCast : public testing_support::PassThroughFiles {
  public:
    explicit RecordBesideTheCast(const FillingDisk& cast) : cast_(cast) {}
    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        if (cast_.Full() && ++writesAfter_ > 1) {
            ADD_FAILURE() << "the record was written on after the cast failed";
            errno = EIO;
            return -1;
        }
        return real().Write(fd, buffer, size);
    }

  private:
    const FillingDisk& cast_;
    int writesAfter_ = 0;
};

struct FullDiskCase {
    const char* name;
    int failsFrom;       // the cast's write that fails first
    bool recordAsItWas;  // else it holds the frames appended, whole
    friend void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }
};

class CastOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

// As the entry point writes a cast: its header before the run, which ends at
// the cast's first failed write with its error and the one line naming it,
// however many frames were still to come; the cast's file is dropped.
TEST_P(CastOnAFullDisk, EndsAtTheFirstFailedWrite) {
    const FullDiskCase& c = GetParam();
    TempDir dir;
    WriteFile("Devuva.pos", kThreeFrames);
    FillingDisk disk(c.failsFrom);
    RecordBesideTheCast recordFiles(disk);
    AsciicastFile cast;
    cast.UseFileSystem(disk);
    ProgramEnd end;
    if (const uint16_t error = cast.Start("run.cast", {.term = CastDevice::kTerm, .title = "t"})) {
        end.status = error;
        end.complaint = "devuva: " + cast.Complaint() + "\n";
    } else {
        auto state = std::make_unique<SaverState>();
        auto positions = std::make_unique<Record>();
        positions->UseFileSystem(recordFiles);
        Random random;
        CastDevice device(cast, 2147483647);
        Console console(device);
        end = RunSaver(*state, *positions, console, random, Live(2, nullptr, 100));
        EXPECT_EQ(end.cause, Ending::Cause::kCastFailed);
        EXPECT_EQ(end.farewell, "") << "no report";
        cast.Discard();
    }
    EXPECT_TRUE(disk.Full());
    EXPECT_EQ(end.status, 101);
    EXPECT_EQ(end.complaint, "devuva: cannot write 'run.cast': No space left on device\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Devuva.pos"}) << "the cast's file is removed";
    const std::string record = ReadFile("Devuva.pos");
    if (c.recordAsItWas) {
        EXPECT_EQ(record, kThreeFrames);
    } else {
        const std::vector<int> numbers = SaverRig::RecordNumbers();
        EXPECT_GT(numbers.size(), 6u);
        EXPECT_EQ(numbers.size() % 2, 0u);
        EXPECT_TRUE(record.ends_with("\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CastOnAFullDisk,
    testing::Values(FullDiskCase{.name = "AtTheHeader", .failsFrom = 1, .recordAsItWas = true},
                    FullDiskCase{
                        .name = "AtTheFirstFrames", .failsFrom = 2, .recordAsItWas = false}),
    testing_support::CaseName());

}  // namespace
}  // namespace devuva
