// A live run without a record: under a file system that fails the test on
// any call, the run starts, moves and ends as it should, and the directory
// gets no file. "0" ends it as the saver's key does, with no question.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "control/command_line.h"
#include "support/case_name.h"
#include "support/expect_screen.h"
#include "support/saver_run.h"
#include "support/settings.h"

namespace devuva {
namespace {

using testing_support::ExpectScreen;
using testing_support::Parsed;
using testing_support::SaverRun;

// Every call is a failure of the test, and fails with EIO as well.
class NoFileCalls : public FileSystem {
  public:
    int Open(const char* path, int, mode_t) override { return Called("open", path); }
    ssize_t Read(int, void*, std::size_t) override { return Called("read"); }
    ssize_t Write(int, const void*, std::size_t) override { return Called("write"); }
    int Close(int) override { return Called("close"); }
    int Unlink(const char* path) override { return Called("unlink", path); }
    int Status(int, struct stat&) override { return Called("fstat"); }
    int LinkStatus(const char* path, struct stat&) override { return Called("lstat", path); }
    int Lock(int, LockKind) override { return Called("flock"); }
    int Duplicate(int) override { return Called("dup"); }
    int Truncate(int) override { return Called("ftruncate"); }
    int MakeTemporary(char* path) override { return Called("mkstemp", path); }
    int ChangeMode(int, mode_t) override { return Called("fchmod"); }
    int Rename(const char* from, const char*) override { return Called("rename", from); }

  private:
    static int Called(const char* call, const char* path = "") {
        ADD_FAILURE() << "a run without a record made a file call: " << call << " " << path;
        errno = EIO;
        return -1;
    }
};

struct EndCase {
    const char* name;
    std::vector<std::string> args;
    std::string keys = {};                    // at once: the answers the options leave open
    std::vector<Key> later = {CharKey('0')};  // at 450 ms
    bool isBreak = false;
    int status = 0;
    uint64_t endsAt = 500;  // by the frame after the key
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class NoRecord : public SaverRun, public testing::WithParamInterface<EndCase> {};

TEST_P(NoRecord, RunsAndEndsWithoutAFileCall) {
    const EndCase& c = GetParam();
    NoFileCalls files;
    record.UseFileSystem(files);
    settings = Parsed(c.args);
    ASSERT_TRUE(settings.noRecord);
    device.Type(c.keys);
    if (c.isBreak) {
        device.BreakAt(450);
    } else {
        for (const Key key : c.later)
            device.PressAt(450, key);
    }
    device.StopAt(5000);
    Run();
    ASSERT_TRUE(end) << "the run did not end";
    EXPECT_EQ(end->status, c.status);
    EXPECT_EQ(device.nowMs, c.endsAt);
    EXPECT_EQ(end->complaint, "");
    if (c.status == 0) {
        ExpectScreen(device.shown, "\n");
        EXPECT_TRUE(device.cursorVisible);
        EXPECT_EQ(console.screen().Attr(), 0x07) << "the colours reset";
    }
    EXPECT_FALSE(testing_support::Exists("Devuva.pos"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoRecord,
    testing::Values(
        EndCase{.name = "ZeroEndsWithoutAQuestion", .args = {"-n", "-m", "2", "-x"}},
        EndCase{.name = "WithLiveAndKeptInside", .args = {"-m3", "-l", "-n", "-k", "-t", "Ahoj"}},
        // A 0 for the key without a character, then its scan code, that of "0".
        EndCase{.name = "AltBIsZeroToo",
                .args = {"--no-record", "-m1", "-x"},
                .later = {ScanKey(0x30)},
                .endsAt = 600},
        // The saver's key ends the pause it comes in.
        EndCase{.name = "SaverAnyKey",
                .args = {"-s", "-n", "-m2", "-x"},
                .later = {CharKey('q')},
                .endsAt = 450},
        EndCase{.name = "QuestionsAsked", .args = {"-n"}, .keys = "2?Ahoj\r"},
        EndCase{.name = "CtrlC", .args = {"-n", "-m0", "-x"}, .isBreak = true, .status = 255}),
    testing_support::CaseName());

// The replay question is written as answered, as with -l, and no notice of
// a missing record appears.
TEST_F(SaverRun, TheReplayPromptIsWrittenAsAnswered) {
    NoFileCalls files;
    record.UseFileSystem(files);
    settings = Parsed({"-n", "-m", "1"});
    device.StopAt(0);
    Run();
    ASSERT_FALSE(end);
    ExpectScreen(device.seenAtWait, R"(
Sporic v textovem rezimu
0 - Konec; Pro mody 0 a 3 plati: +/-  zmena barvy


  Urcete mod (0,1,2,3) > 1
  Pokud chcete zopakovat ulozeny zaznam, stisknete Enter

  Co chcete zobrazovat? (0 - 'X', ? - 'Vasi zpravu') >)");
}

}  // namespace
}  // namespace devuva
