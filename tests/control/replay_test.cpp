// A live run recorded and then replayed, end to end on the scripted device.
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/expect_screen.h"
#include "support/golden.h"
#include "support/pass_through_files.h"
#include "support/saver_run.h"

namespace devuva {
namespace {

using testing_support::ExpectScreen;
using testing_support::ReadFile;
using testing_support::SaverRun;
using testing_support::ScreenText;
using testing_support::ShownRow;
using testing_support::WriteFile;

struct Replay : SaverRun {
    // The replay played a record of `lines` lines to 100 % and ended, status
    // 0, on the key typed at 5000 ms, which its last frame waited for.
    void ExpectPlayedToTheEnd(int lines) {
        ASSERT_TRUE(end);
        EXPECT_EQ(end->status, 0);
        EXPECT_EQ(state.progress.recordLines, lines);
        EXPECT_EQ(state.progress.framesPlayed, lines / 2);
        EXPECT_EQ(state.banner.percentDone, 100);
        EXPECT_EQ(device.nowMs, 5000u) << "the last frame waits for a key";
    }
};

TEST_F(Replay, ShowsTheRecordedPathWithBannerAndBarThenEndsOnAKey) {
    // Twelve frames of a live run in mode 3, kept.
    {
        ScriptedDevice liveDevice;
        liveDevice.SetTime(device.Now());
        Console liveConsole(liveDevice);
        SaverState live;
        Record liveRecord;
        Random liveRandom;
        liveDevice.Type("3 0").TypeAt(1050, "0").TypeAt(1200, "a");
        ASSERT_EQ(RunSaver(live, liveRecord, liveConsole, liveRandom).status, 0);
    }
    const std::string record = ReadFile("Devuva.pos");
    const std::vector<int> positions = RecordNumbers();
    ASSERT_EQ(positions.size(), 24u);

    device.Type("3\r0").TypeAt(5000, " ");
    Run();
    ExpectPlayedToTheEnd(24);
    EXPECT_EQ(ReadFile("Devuva.pos"), record) << "a replay leaves the record alone";
    EXPECT_TRUE(device.cursorVisible);
    ExpectScreen(console.screen(), "\n");

    // The screen while it waited: the trail of the recorded path, the panel
    // with direction 0 and the last position, the bar at 100 %.
    const Screen& last = device.seenAtWait;
    for (std::size_t i = 0; i < positions.size(); i += 2) {
        const int x = positions[i], y = positions[i + 1];
        const bool covered = (y <= 3 && x >= 70) || (y == 1 && x <= 13);
        if (!covered) {
            EXPECT_EQ(last.At(x, y).code, 'X') << x << "," << y;
        }
    }
    EXPECT_EQ(last.At(78, 1).code, '0');
    EXPECT_EQ(ShownRow(last, 25).substr(56), "100%");
    testing_support::ExpectGolden("replay_mode3.screen",
                                  ScreenText(last) + "\n\n" + testing_support::AttrText(last));
}

// A live run beside the replay appends to the record while it is counted:
// the replay plays the record as it stood when the count began, to 100 % and
// no further, and waits for its key there.
TEST_F(Replay, ARecordThatGrowsMeanwhileIsReplayedAsItStoodWhenCounted) {
    struct GrowsAtTheFirstRead final : testing_support::PassThroughFiles {
        bool grown = false;
        ssize_t Read(int fd, void* buffer, std::size_t size) override {
            if (!grown) {
                grown = true;
                std::string more;
                for (int i = 0; i < 30; ++i)
                    more += "40\r\n12\r\n";
                WriteFile("Devuva.pos", ReadFile("Devuva.pos") + more);
            }
            return PassThroughFiles::Read(fd, buffer, size);
        }
    };
    std::string stood;
    for (int i = 1; i <= 10; ++i)
        stood += std::to_string(i * 3) + "\r\n" + std::to_string(i) + "\r\n";
    WriteFile("Devuva.pos", stood);
    GrowsAtTheFirstRead files;
    record.UseFileSystem(files);
    device.Type("3\r0").TypeAt(5000, " ");
    Run();
    ASSERT_TRUE(files.grown);
    ExpectPlayedToTheEnd(20);
    EXPECT_EQ(ShownRow(device.seenAtWait, 25).substr(56), "100%");
    EXPECT_EQ(device.seenAtWait.At(30, 10).code, 'X') << "the last position as it stood";
}

// A record is outside input: it is replayed or refused with 106.
struct RecordCase {
    const char* name;
    std::string bytes;
    int status;
    int frames;
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class StoredRecords : public SaverRun, public testing::WithParamInterface<RecordCase> {};

TEST_P(StoredRecords, ReplayOrEndWithTheirNumber) {
    WriteFile("Devuva.pos", GetParam().bytes);
    // The late key ends the replays that reach their last frame; a refused record ends the run
    // without it.
    device.Type("0\r0").TypeAt(100000, " ");
    Run();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, GetParam().status);
    EXPECT_EQ(state.progress.framesPlayed, GetParam().frames);
    if (GetParam().status == 106) {
        // The prefix is 21 characters long; what follows "at " is left open.
        EXPECT_EQ(end->farewell.substr(0, 21), "Runtime error 106 at ");
    }
    EXPECT_EQ(ReadFile("Devuva.pos"), GetParam().bytes);
}

// An empty record still plays one frame, and three lines play two, the second lacking its row.
// Letters are refused in the count, so the good pair before them is not drawn either. Bare line
// feeds do not count as line ends: four numbers give one frame, not two. After Ctrl-Z the letters
// are not reached, hence no 106. That literal is split because "\x1a" directly followed by "abc"
// would be read as one longer hex escape.
const RecordCase kStoredRecords[] = {
    {.name = "ThreeFrames", .bytes = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", .status = 0, .frames = 3},
    {.name = "Empty", .bytes = "", .status = 0, .frames = 1},
    {.name = "OddLines", .bytes = "10\r\n5\r\n11\r\n", .status = 0, .frames = 2},
    {.name = "LettersEndDuringTheCount", .bytes = "1\r\n2\r\nabc\r\n", .status = 106, .frames = 0},
    {.name = "LineFeedsOnly", .bytes = "10\n5\n11\n6\n", .status = 0, .frames = 1},
    {.name = "CtrlZEndsTheData",
     .bytes = "1\r\n2\r\n\x1a"
              "abc\r\n",
     .status = 0,
     .frames = 1},
};

INSTANTIATE_TEST_SUITE_P(Bytes, StoredRecords, testing::ValuesIn(kStoredRecords),
                         testing_support::CaseName());

}  // namespace
}  // namespace devuva
