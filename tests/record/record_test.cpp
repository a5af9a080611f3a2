// The record's operations: the exact bytes a live run leaves, and the fatal
// report each checked operation gives when the file system refuses it.
#include "record/record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <regex>
#include <string>

#include "record/record_file.h"
#include "runtime/ending.h"
#include "runtime/io_error.h"
#include "support/pass_through_files.h"
#include "support/temp_dir.h"

namespace devuva {
namespace {

using namespace testing_support;

// Drives the record's operations in a temporary directory and compares either the bytes left in
// Devuva.pos or the way the program ends. A Record is bound to its file first, then passed to the
// functions that create, open, append, close or delete. A refused operation throws an Ending,
// which EndOf catches and Conclude turns into a status, a farewell and a complaint to compare;
// TryOpenRecord returns its error code instead. FullDisk refuses writes, so the tests can tell a
// failure during an append from one at the close.
TEST(Record, ThreeFramesGiveSixLinesAsWritten) {
    TempDir dir;
    Record record;
    BindRecord(record);
    CreateRecord(record);
    AppendPosition(record, 12, 5);
    AppendPosition(record, 255, 6);
    AppendPosition(record, 0, 25);
    CloseRecord(record);
    EXPECT_EQ(ReadFile("Devuva.pos"), "12\r\n5\r\n255\r\n6\r\n0\r\n25\r\n");
}

TEST(Record, CreateReplacesAnOlderRecordAtOnceAndDeleteRemovesIt) {
    TempDir dir;
    WriteFile("Devuva.pos", "40\r\n12\r\n");
    Record record;
    BindRecord(record);
    CreateRecord(record);
    // Read before any append or close: creating alone must already have emptied the file of its
    // old 40 and 12.
    EXPECT_EQ(ReadFile("Devuva.pos"), "");
    AppendPosition(record, 3, 4);
    CloseRecord(record);
    EXPECT_EQ(ReadFile("Devuva.pos"), "3\r\n4\r\n");
    DeleteRecord(record);
    EXPECT_FALSE(Exists("Devuva.pos"));
}

TEST(Record, TryOpenReportsTheFailureWithoutEnding) {
    TempDir dir;
    Record record;
    BindRecord(record);
    EXPECT_EQ(TryOpenRecord(record), kIoFileNotFound);
    WriteFile("Devuva.pos", "1\r\n");
    // The same record is tried again without a new binding, so a failed open has to leave it
    // usable.
    EXPECT_EQ(TryOpenRecord(record), 0);
    EXPECT_TRUE(record.IsOpenForReading());
}

// The ending a failing operation raises; fails the test when none comes.
ProgramEnd EndOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const Ending& ending) {
        return Conclude(ending);
    }
    // ADD_FAILURE lets the function go on to its return; GoogleTest's fatal macros work only in
    // functions that return void.
    ADD_FAILURE() << "the operation did not end the program";
    return {};
}

TEST(Record, FailingCreateEndsWithTheRuntimeErrorReportAndALineForAPerson) {
    TempDir dir;
    ASSERT_EQ(mkdir("Devuva.pos", 0755), 0);  // a directory in the way: access denied
    Record record;
    BindRecord(record);
    const ProgramEnd end = EndOf([&] { CreateRecord(record); });
    EXPECT_EQ(end.cause, Ending::Cause::kFatalIo);
    EXPECT_EQ(end.status, 5);
    EXPECT_TRUE(std::regex_match(end.farewell,
                                 std::regex("Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << end.farewell;
    // The pattern above checks the shape, with status 5 padded to 005; this comparison also ties
    // the address to the create site.
    EXPECT_EQ(end.farewell, FormatRuntimeError(5, check_sites::kCreateRecord));
    EXPECT_EQ(end.complaint, "devuva: cannot create 'Devuva.pos': not a regular file\n");
}

// A disk that takes no byte more.
struct FullDisk final : testing_support::PassThroughFiles {
    // Only writing is overridden, so the missing-file cases below still get their error from the
    // base class's handling, not from this disk.
    ssize_t Write(int, const void*, std::size_t) override {
        errno = ENOSPC;
        return -1;
    }
};

TEST(Record, EachCheckedOperationReportsItsOwnSiteAndWhatFailed) {
    struct Case {
        const char* name;
        std::function<void(Record&)> act;
        uint16_t error;
        CheckSite site;
        const char* complaint;
    };
    const Case cases[] = {
        {.name = "open a missing record",
         .act = [](Record& r) { OpenRecord(r); },
         .error = kIoFileNotFound,
         .site = check_sites::kOpenRecord,
         .complaint = "devuva: cannot open 'Devuva.pos': No such file or directory\n"},
        {.name = "append the frame that fills the buffer",
         .act =
             [](Record& r) {
                 CreateRecord(r);
                 // Each frame is "100\r\n100\r\n", 10 bytes, so 13 frames make 130. The buffer has
                 // to fill within them for the write to fail inside an append and carry that site,
                 // not the close's.
                 for (int frame = 0; frame < 13; ++frame)
                     AppendPosition(r, 100, 100);
             },
         .error = kIoDiskWrite,
         .site = check_sites::kAppendPosition,
         .complaint = "devuva: cannot write 'Devuva.pos': No space left on device\n"},
        {.name = "close with bytes pending",
         .act =
             [](Record& r) {
                 CreateRecord(r);
                 // Just six bytes, "1\r\n1\r\n", which stay buffered: the first write, and so the
                 // failure, comes at the close.
                 AppendPosition(r, 1, 1);
                 CloseRecord(r);
             },
         .error = kIoDiskWrite,
         .site = check_sites::kCloseRecord,
         .complaint = "devuva: cannot write 'Devuva.pos': No space left on device\n"},
        {.name = "close a record never opened",
         .act = [](Record& r) { CloseRecord(r); },
         .error = kIoNotOpen,
         .site = check_sites::kCloseRecord,
         .complaint = "devuva: cannot close 'Devuva.pos': the file is not open\n"},
        {.name = "delete a missing record",
         .act = [](Record& r) { DeleteRecord(r); },
         .error = kIoFileNotFound,
         .site = check_sites::kDeleteRecord,
         .complaint = "devuva: cannot delete 'Devuva.pos': No such file or directory\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Declared before the record that works through it, so it is destroyed after the record.
        FullDisk disk;
        Record record;
        record.UseFileSystem(disk);
        BindRecord(record);
        const ProgramEnd end = EndOf([&] { c.act(record); });
        EXPECT_EQ(end.status, c.error) << c.name;
        EXPECT_EQ(end.farewell, FormatRuntimeError(c.error, c.site)) << c.name;
        EXPECT_EQ(end.complaint, c.complaint) << c.name;
        // CloseRecord could not tidy up here, since in these cases it would raise an ending of its
        // own, outside EndOf.
        record.Abandon();
    }
}

}  // namespace
}  // namespace devuva
