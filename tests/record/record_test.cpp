// The record's operations: the exact bytes a live run leaves, and the fatal
// report each checked operation gives when the file system refuses it.
#include "record/record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "record/check_sites.h"
#include "runtime/ending.h"
#include "runtime/io_error.h"
#include "support/temp_dir.h"

namespace devuva {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(Record, ThreeFramesGiveSixLinesAsWritten) {
    TempDir dir;
    SaverState state;
    BindRecord(state.record);
    CreateRecord(state.record);
    AppendPosition(state.record, 12, 5);
    AppendPosition(state.record, 255, 6);
    AppendPosition(state.record, 0, 25);
    CloseRecord(state.record);
    EXPECT_EQ(ReadFile("Devuva.pos"), "12\r\n5\r\n255\r\n6\r\n0\r\n25\r\n");
}

TEST(Record, CreateReplacesAnOlderRecordAtOnceAndDeleteRemovesIt) {
    TempDir dir;
    WriteFile("Devuva.pos", "40\r\n12\r\n");
    SaverState state;
    BindRecord(state.record);
    CreateRecord(state.record);
    EXPECT_EQ(ReadFile("Devuva.pos"), "");
    AppendPosition(state.record, 3, 4);
    CloseRecord(state.record);
    EXPECT_EQ(ReadFile("Devuva.pos"), "3\r\n4\r\n");
    DeleteRecord(state.record);
    EXPECT_FALSE(Exists("Devuva.pos"));
}

TEST(Record, TryOpenReportsTheFailureWithoutEnding) {
    TempDir dir;
    SaverState state;
    BindRecord(state.record);
    EXPECT_EQ(TryOpenRecord(state.record), kIoFileNotFound);
    WriteFile("Devuva.pos", "1\r\n");
    EXPECT_EQ(TryOpenRecord(state.record), 0);
    EXPECT_EQ(state.record.recordFile.mode(), TextFile::Mode::kReading);
}

// The ending a failing operation raises; fails the test when none comes.
ProgramEnd EndOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const Ending& ending) {
        return Conclude(ending);
    }
    ADD_FAILURE() << "the operation did not end the program";
    return {};
}

TEST(Record, FailingCreateEndsWithTheRuntimeErrorReport) {
    TempDir dir;
    ASSERT_EQ(mkdir("Devuva.pos", 0755), 0);  // a directory in the way: access denied
    SaverState state;
    BindRecord(state.record);
    const ProgramEnd end = EndOf([&] { CreateRecord(state.record); });
    EXPECT_EQ(end.cause, Ending::Cause::kFatalIo);
    EXPECT_EQ(end.status, 5);
    EXPECT_TRUE(std::regex_match(end.farewell,
                                 std::regex("Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << end.farewell;
    EXPECT_EQ(end.farewell, FormatRuntimeError(5, check_sites::kCreateRecord));
}

TEST(Record, EachCheckedOperationReportsItsOwnSite) {
    const bool haveFull = access("/dev/full", W_OK) == 0;
    const auto onFullDevice = [](SaverState& state) {
        ASSERT_EQ(symlink("/dev/full", "Devuva.pos"), 0);
        BindRecord(state.record);
        CreateRecord(state.record);
    };
    struct Case {
        const char* name;
        bool needsFull;
        std::function<void(SaverState&)> act;
        uint16_t error;
        CheckSite site;
    };
    const Case cases[] = {
        {"open a missing record", false,
         [](SaverState& s) {
             BindRecord(s.record);
             OpenRecord(s.record);
         },
         kIoFileNotFound, check_sites::kOpenRecord},
        {"append the frame that fills the buffer", true,
         [&](SaverState& s) {
             onFullDevice(s);
             for (int frame = 0; frame < 13; ++frame)
                 AppendPosition(s.record, 100, 100);
         },
         kIoDiskWrite, check_sites::kAppendPosition},
        {"close with bytes pending", true,
         [&](SaverState& s) {
             onFullDevice(s);
             AppendPosition(s.record, 1, 1);
             CloseRecord(s.record);
         },
         kIoDiskWrite, check_sites::kCloseRecord},
        {"close a record never opened", false,
         [](SaverState& s) {
             BindRecord(s.record);
             CloseRecord(s.record);
         },
         kIoNotOpen, check_sites::kCloseRecord},
        {"delete a missing record", false,
         [](SaverState& s) {
             BindRecord(s.record);
             DeleteRecord(s.record);
         },
         kIoFileNotFound, check_sites::kDeleteRecord},
    };
    for (const Case& c : cases) {
        if (c.needsFull && !haveFull) continue;
        TempDir dir;
        SaverState state;
        const ProgramEnd end = EndOf([&] { c.act(state); });
        EXPECT_EQ(end.status, c.error) << c.name;
        EXPECT_EQ(end.farewell, FormatRuntimeError(c.error, c.site)) << c.name;
        state.record.recordFile.Abandon();
    }
}

}  // namespace
}  // namespace devuva
