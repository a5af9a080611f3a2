// The buffered text-file layer on a real directory: what reaches the disk and
// when, the sticky result, and the old numbers for real and faked failures.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "file/text_file.h"
#include "runtime/io_error.h"
#include "support/pass_through_files.h"
#include "support/temp_dir.h"

namespace devuva {
namespace {

using namespace testing_support;

// The name is relative, so the tests resolve it against the current directory. The expected
// complaints in the tables below spell it out literally, so a new name here must be put there too.
constexpr char kName[] = "Devuva.pos";

// PeekByte leaves the byte in place, so without the Advance the loop would read the same byte for
// ever. It returns false at the end of the file and on a failure alike, which is why callers that
// care about the difference look at TakeResult afterwards.
std::string ReadAll(TextFile& file) {
    std::string bytes;
    uint8_t byte = 0;
    while (file.PeekByte(byte)) {
        bytes += static_cast<char>(byte);
        file.Advance();
    }
    return bytes;
}

// Passes every call to the real file system except the one told to fail.
class FaultyFiles : public testing_support::RefusingFiles {
  public:
    // Left empty, it equals no call, so a fresh object passes everything on and merely records the
    // opens.
    std::optional<testing_support::FileCall> failing;
    int error = 0;            // errno of the failing call
    bool shortWrite = false;  // the failing write writes half its bytes instead
    int lastFlags = 0;
    mode_t lastMode = 0;

    // The arguments are noted before the base class decides, so they are recorded for a refused
    // open as well. A second open overwrites what the first one left.
    int Open(const char* path, int flags, mode_t mode) override {
        lastFlags = flags;
        lastMode = mode;
        return RefusingFiles::Open(path, flags, mode);
    }

  private:
    bool Refuses(testing_support::FileCall call) override { return call == failing; }
    int RefusedWith() const override { return error; }
    bool ShortWrites() const override { return shortWrite; }
};

// Each frame is two lines of four bytes, so 20 frames make 160 bytes. The first 128 reach the disk
// during frame 16, and the other 32 stay in memory until the close.
TEST(TextFileBuffer, TwentyFramesReachTheFileOnlyInWholeBuffersUntilClose) {
    TempDir dir;
    TextFile file;
    file.Bind(kName);
    file.Create();
    ASSERT_EQ(file.TakeResult(), 0);
    std::string written;
    for (int frame = 0; frame < 20; ++frame) {
        const std::string column = std::to_string(10 + frame) + "\r\n";
        const std::string row = std::to_string(50 + frame) + "\r\n";
        file.Write(column);
        file.Write(row);
        written += column + row;
        // The buffer goes out when it becomes full, not at the next write after that: frame 16
        // brings the total to exactly 16 * 8 = 128 and the bytes must be there at once. After
        // frame 20 there are 160 bytes, still short of a second buffer at 256, so the file stays
        // at 128.
        const std::size_t onDisk = written.size() >= 128 ? 128 : 0;
        ASSERT_EQ(ReadFile(kName), written.substr(0, onDisk)) << "after frame " << frame + 1;
    }
    ASSERT_EQ(written.size(), 160u);
    file.Close();
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_EQ(ReadFile(kName), written);
}

TEST(TextFileBuffer, OpeningForReadingWritesThePendingBytesOutAndStartsAtTheFirst) {
    TempDir dir;
    TextFile file;
    file.Bind(kName);
    file.Create();
    file.Write("12\r\n5\r\n");
    // There is no Close in between: the switch from writing to reading has to push out the seven
    // buffered bytes itself, or the read would find an empty file.
    file.OpenForReading();
    EXPECT_EQ(file.mode(), TextFile::Mode::kReading);
    EXPECT_EQ(ReadAll(file), "12\r\n5\r\n");
    file.OpenForReading();
    EXPECT_EQ(ReadAll(file), "12\r\n5\r\n") << "a second open reads from the first byte again";
    EXPECT_EQ(file.TakeResult(), 0);
}

TEST(TextFileBuffer, CreateCutsAnExistingFileWithNormalAttributes) {
    TempDir dir;
    WriteFile(kName, "an older record\r\n");
    // The mask is fixed so that the mode does not depend on the environment: 0666 with 022 taken
    // away is 0644.
    const mode_t mask = umask(022);
    TextFile file;
    file.Bind(kName);
    file.Create();
    EXPECT_EQ(ReadFile(kName), "") << "cut at the create, not at the close";
    file.Close();
    // The mask belongs to the whole process. It is put back before the ASSERT below, which could
    // leave the function early and hand 022 on to later tests.
    umask(mask);
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_EQ(ReadFile(kName), "");
    struct stat st {};
    ASSERT_EQ(stat(kName, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(TextFileBuffer, EveryOpenAsksForCloseOnExec) {
    TempDir dir;
    // The TextFile goes on calling this object after UseFileSystem, so it is declared first and
    // outlives the file.
    FaultyFiles files;
    TextFile file;
    file.UseFileSystem(files);
    file.Bind(kName);
    file.Create();
    EXPECT_NE(files.lastFlags & O_CLOEXEC, 0);
    EXPECT_EQ(files.lastMode, 0666u);
    // This open replaces the flags recorded for the create, so the check after it is about the
    // reading open alone.
    file.OpenForReading();
    EXPECT_NE(files.lastFlags & O_CLOEXEC, 0);
    EXPECT_EQ(file.TakeResult(), 0);
}

// The 300 bytes are i * 7 cut to eight bits. As 7 and 256 share no factor, the first 256 of them
// take every byte value once, so zero bytes, line ends and control codes such as 0x1A must all
// come through as plain data.
TEST(TextFileRead, PeekLeavesTheByteAndRefillsCarryOnAcrossBuffers) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i * 7);
    WriteFile(kName, bytes);
    TextFile file;
    file.Bind(kName);
    file.OpenForReading();
    uint8_t first = 0, again = 0;
    ASSERT_TRUE(file.PeekByte(first));
    ASSERT_TRUE(file.PeekByte(again));
    EXPECT_EQ(first, again);
    // The two peeks above took nothing, so the whole content is still expected here, first byte
    // included.
    EXPECT_EQ(ReadAll(file), bytes);
    uint8_t byte = 0;
    EXPECT_FALSE(file.PeekByte(byte));
    EXPECT_EQ(file.TakeResult(), 0) << "the end of the file is no failure";
}

// Each row drives a fresh file into one kind of misuse. The steps before the last one succeed, so
// the number and the reason belong to the last call. A file without a name shows up as '' in the
// complaint. In the last row the failure is reported from outside through Fail, as a caller that
// parses the bytes would do, and it is still worded as a failed read.
TEST(TextFileResult, MisuseGivesTheLayersOwnNumbersAndReasons) {
    struct Case {
        const char* name;
        std::function<void(TextFile&)> act;
        uint16_t want;
        const char* complaint;
    };
    // Binding is a step of its own because the first three rows must run without a name.
    const auto bound = [](TextFile& f) { f.Bind(kName); };
    uint8_t byte = 0;
    const Case cases[] = {
        {.name = "create unbound",
         .act = [](TextFile& f) { f.Create(); },
         .want = kIoNotAssigned,
         .complaint = "cannot create '': the file has no name"},
        {.name = "open unbound",
         .act = [](TextFile& f) { f.OpenForReading(); },
         .want = kIoNotAssigned,
         .complaint = "cannot open '': the file has no name"},
        {.name = "erase unbound",
         .act = [](TextFile& f) { f.Erase(); },
         .want = kIoNotAssigned,
         .complaint = "cannot delete '': the file has no name"},
        {.name = "close when closed",
         .act = [&](TextFile& f) { bound(f), f.Close(); },
         .want = kIoNotOpen,
         .complaint = "cannot close 'Devuva.pos': the file is not open"},
        {.name = "write when closed",
         .act = [&](TextFile& f) { bound(f), f.Write("1"); },
         .want = kIoNotOpen,
         .complaint = "cannot write 'Devuva.pos': the file is not open"},
        {.name = "read when closed",
         .act = [&](TextFile& f) { bound(f), f.PeekByte(byte); },
         .want = kIoNotOpen,
         .complaint = "cannot read 'Devuva.pos': the file is not open"},
        {.name = "read when writing",
         .act = [&](TextFile& f) { bound(f), f.Create(), f.PeekByte(byte); },
         .want = kIoNotOpenForInput,
         .complaint = "cannot read 'Devuva.pos': the file is not open for reading"},
        {.name = "write when reading",
         .act = [&](TextFile& f) { bound(f), f.Create(), f.OpenForReading(), f.Write("1"); },
         .want = kIoNotOpenForOutput,
         .complaint = "cannot write 'Devuva.pos': the file is not open for writing"},
        {.name = "a token that is not a number",
         .act =
             [&](TextFile& f) { bound(f), f.Create(), f.OpenForReading(), f.Fail(kIoBadNumber); },
         .want = kIoBadNumber,
         .complaint = "cannot read 'Devuva.pos': not a number"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TextFile file;
        c.act(file);
        // The complaint is compared before the result is taken, because TakeResult clears both:
        // afterwards the number is 0 and the complaint empty.
        EXPECT_EQ(file.Complaint(), c.complaint) << c.name;
        EXPECT_EQ(file.TakeResult(), c.want) << c.name;
        EXPECT_EQ(file.TakeResult(), 0) << c.name << ": taking the result clears it";
        EXPECT_EQ(file.Complaint(), "") << c.name;
        // Some rows end with the file still open, for example "read when writing". Abandon closes
        // it without writing anything more.
        file.Abandon();
    }
}

// A result that is not 0 turns the calls after it into no-ops. The create would otherwise make the
// file, and the close of a file that never opened would otherwise report kIoNotOpen over the first
// number.
TEST(TextFileResult, AFailureStopsEveryLaterOperationUntilTaken) {
    TempDir dir;
    TextFile file;
    file.Bind(kName);
    file.OpenForReading();  // no such file: 2
    file.Create();
    file.Close();
    uint8_t byte = 0;
    EXPECT_FALSE(file.PeekByte(byte));
    EXPECT_FALSE(Exists(kName)) << "the create after the failure must do nothing";
    EXPECT_EQ(file.TakeResult(), kIoFileNotFound) << "the first failure is the one kept";
    // Taking the result is all it takes to go on: the same object, still bound to its name, can
    // now create the file.
    file.Create();
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_TRUE(Exists(kName));
}

TEST(TextFileFaults, AFullDiskFailsAtTheBufferWriteAndLosesIt) {
    TempDir dir;
    FaultyFiles files;
    files.failing = testing_support::FileCall::kWrite;
    files.error = ENOSPC;
    TextFile file;
    file.UseFileSystem(files);
    file.Bind(kName);
    file.Create();
    // This is one byte short of the 128 that cause a write, so the full disk cannot show yet. The
    // single byte after it fills the buffer and brings the failure out.
    file.Write(std::string(127, '1'));
    EXPECT_EQ(file.TakeResult(), 0) << "nothing is written before the buffer is full";
    file.Write("2");
    EXPECT_EQ(file.TakeResult(), kIoDiskWrite);
    // Had the 128 refused bytes stayed in the buffer, this write would meet a full buffer and fail
    // again. With the buffer emptied, the three bytes merely wait, and the close is the next call
    // to try the disk and fail.
    file.Write("3\r\n");
    EXPECT_EQ(file.TakeResult(), 0) << "the lost buffer starts again empty";
    file.Close();
    EXPECT_EQ(file.TakeResult(), kIoDiskWrite);
    EXPECT_EQ(file.mode(), TextFile::Mode::kClosed) << "the descriptor is released anyway";
    EXPECT_EQ(ReadFile(kName), "");
}

TEST(TextFileFaults, ReadOnlyFileRefusesTheCreateWith5) {
    TempDir dir;
    WriteFile(kName, "kept\r\n");
    ASSERT_EQ(chmod(kName, 0444), 0);
    // Root passes over the permission bits, so 0444 would not stop it and the create would
    // succeed. Under root the attempt therefore moves into a child process that gives up its
    // rights.
    if (geteuid() != 0) {
        TextFile file;
        file.Bind(kName);
        file.Create();
        EXPECT_EQ(file.TakeResult(), kIoAccessDenied);
    } else {
        // Root may write anything: the create is tried by an ordinary user.
        ASSERT_EQ(chown(kName, 65534, 65534), 0);
        // The child owns the file and may write in the directory, which leaves the 0444 mode of
        // the file as the reason for the refusal.
        ASSERT_EQ(chmod(".", 0777), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group has to change first, since after setuid the process no longer has the
            // right to change it. Status 200 tells the parent that the switch failed, apart from
            // any result of the create.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(200);
            TextFile file;
            file.Bind(kName);
            file.Create();
            // _exit ends the child at once. A return would let it carry on as a second copy of the
            // test program, running the remaining tests and reporting them. An exit status keeps
            // eight bits, enough for the 5 expected here.
            _exit(file.TakeResult());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 200) GTEST_SKIP() << "cannot become uid 65534 here";
        EXPECT_EQ(WEXITSTATUS(status), kIoAccessDenied);
    }
    EXPECT_EQ(ReadFile(kName), "kept\r\n");
}

// The number depends on the operation as well as on errno: EIO gives kIoWriteFault while creating,
// writing or closing, but kIoReadFault while reading. A lock refused with ENOLCK is no failure at
// all, and the create goes on without one. A write that takes fewer bytes than it was given sets
// no errno and counts as a full disk.
TEST(TextFileFaults, FileSystemErrorsMapToTheOldNumbersAndTellTheReason) {
    using Call = testing_support::FileCall;
    struct Case {
        const char* name;
        Call call;
        int error = 0;
        bool shortWrite = false;
        uint16_t want;
        const char* complaint;
    };
    const Case cases[] = {
        {.name = "open in a missing path",
         .call = Call::kOpen,
         .error = ENOTDIR,
         .want = kIoPathNotFound,
         .complaint = "cannot create 'Devuva.pos': Not a directory"},
        {.name = "open on a read-only medium",
         .call = Call::kOpen,
         .error = EROFS,
         .want = kIoWriteProtected,
         .complaint = "cannot create 'Devuva.pos': Read-only file system"},
        {.name = "looking at the file created",
         .call = Call::kStatus,
         .error = EIO,
         .want = kIoWriteFault,
         .complaint = "cannot create 'Devuva.pos': Input/output error"},
        {.name = "cutting it",
         .call = Call::kTruncate,
         .error = EPERM,
         .want = kIoAccessDenied,
         .complaint = "cannot create 'Devuva.pos': Operation not permitted"},
        {.name = "a file system that cannot lock records as before",
         .call = Call::kLock,
         .error = ENOLCK,
         .want = 0,
         .complaint = ""},
        {.name = "write fault",
         .call = Call::kWrite,
         .error = EIO,
         .want = kIoWriteFault,
         .complaint = "cannot write 'Devuva.pos': Input/output error"},
        {.name = "short write",
         .call = Call::kWrite,
         .shortWrite = true,
         .want = kIoDiskWrite,
         .complaint = "cannot write 'Devuva.pos': the disk is full"},
        {.name = "close after writing",
         .call = Call::kClose,
         .error = EIO,
         .want = kIoWriteFault,
         .complaint = "cannot close 'Devuva.pos': Input/output error"},
        {.name = "read fault",
         .call = Call::kRead,
         .error = EIO,
         .want = kIoReadFault,
         .complaint = "cannot read 'Devuva.pos': Input/output error"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(kName, "12\r\n5\r\n");
        FaultyFiles files;
        TextFile file;
        file.UseFileSystem(files);
        file.Bind(kName);
        // The fault is armed before the file is opened, so it can strike at the first call of its
        // kind. As the first failure sticks, the later calls of the sequence cannot cover it up.
        files.failing = c.call;
        files.error = c.error;
        files.shortWrite = c.shortWrite;
        if (c.call == Call::kRead) {
            file.OpenForReading();
            uint8_t byte = 0;
            EXPECT_FALSE(file.PeekByte(byte)) << c.name;
        } else {
            file.Create();
            // 200 bytes overflow the 128-byte buffer, so a write fault appears here and is worded
            // "cannot write". With fewer than 128, the first write to the disk would be left to
            // the close. In the short write row, half of the first 128 bytes reach the disk, which
            // is 64.
            file.Write(std::string(200, '7'));
            file.Close();
        }
        EXPECT_EQ(file.Complaint(), c.complaint) << c.name;
        EXPECT_EQ(file.TakeResult(), c.want) << c.name;
        // The content is compared only where success is expected. For the lock row it shows that
        // all 200 bytes arrive without a lock.
        if (c.want == 0) {
            EXPECT_EQ(ReadFile(kName), std::string(200, '7')) << c.name;
        }
        file.Abandon();
    }
}

// 130 bytes put 128 on the disk and leave 2 waiting, and the next 9 raise that to 11, far from a
// full buffer. SaveBuffered writes those 11 out early and leaves the file in writing mode, so the
// later frame continues right behind them.
TEST(TextFileEndings, SaveBufferedKeepsEveryFrameAndTheFileOpen) {
    TempDir dir;
    TextFile file;
    file.Bind(kName);
    file.Create();
    file.Write(std::string(130, '1'));
    file.Write("\r\n12\r\n5\r\n");
    file.SaveBuffered();
    EXPECT_EQ(ReadFile(kName), std::string(130, '1') + "\r\n12\r\n5\r\n");
    EXPECT_EQ(file.mode(), TextFile::Mode::kWriting);
    file.Write("13\r\n6\r\n");
    file.Close();
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_EQ(ReadFile(kName), std::string(130, '1') + "\r\n12\r\n5\r\n13\r\n6\r\n");
}

// Of 140 bytes, 128 went out when the buffer filled, and the last 12 are dropped. What is already
// on the disk stays there: Abandon neither cuts nor removes the file.
TEST(TextFileEndings, AbandonLosesTheBufferedBytes) {
    TempDir dir;
    TextFile file;
    file.Bind(kName);
    file.Create();
    file.Write(std::string(140, '1'));
    file.Abandon();
    EXPECT_EQ(file.mode(), TextFile::Mode::kClosed);
    EXPECT_EQ(ReadFile(kName), std::string(128, '1'));
    // Abandon has already closed the file, so a Close after it counts as misuse, like any close of
    // a closed file.
    file.Close();
    EXPECT_EQ(file.TakeResult(), kIoNotOpen);
}

TEST(TextFileErase, RemovesTheFileByNameAndReportsAMissingOne) {
    TempDir dir;
    WriteFile(kName, "1\r\n");
    TextFile file;
    // Erase needs just the bound name. The file is never opened here, and the name stays bound
    // after the deletion, so the second call looks for the same file and fails.
    file.Bind(kName);
    file.Erase();
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_FALSE(Exists(kName));
    file.Erase();
    EXPECT_EQ(file.TakeResult(), kIoFileNotFound);
}

// Both writers live in one process, so the test depends on locks that belong to the open file, as
// with flock. Classic fcntl record locks belong to the process and would not keep the second
// object out.
TEST(TextFileLock, ASecondWriterLeavesTheFileToTheFirst) {
    TempDir dir;
    TextFile first;
    first.Bind(kName);
    first.Create();
    first.Write(std::string(200, '1'));
    TextFile second;
    second.Bind(kName);
    // Finding the file taken is no failure. The result stays 0 and LockedElsewhere tells the
    // state, while the writes, the close and the erase that follow succeed without touching the
    // file.
    second.Create();
    EXPECT_TRUE(second.LockedElsewhere());
    EXPECT_FALSE(first.LockedElsewhere());
    EXPECT_EQ(ReadFile(kName), std::string(128, '1')) << "not cut by the second";
    // 300 bytes fill the buffer more than twice, so the writes that would normally reach the disk
    // are put to the test, not just the buffering.
    second.Write(std::string(300, '2'));
    second.Close();
    second.Erase();
    EXPECT_EQ(second.TakeResult(), 0);
    EXPECT_TRUE(Exists(kName)) << "not deleted by the second";
    first.Write("x");
    first.Close();
    EXPECT_EQ(first.TakeResult(), 0);
    EXPECT_EQ(ReadFile(kName), std::string(200, '1') + "x");
    // Once the first has let go, the file is the next writer's.
    second.Create();
    // The flag describes the latest create: it was true for the refused one and is false again
    // once the lock is won.
    EXPECT_FALSE(second.LockedElsewhere());
    EXPECT_EQ(ReadFile(kName), "");
    second.Close();
    EXPECT_EQ(second.TakeResult(), 0);
}

// A replay's file and who else has it when the replay deletes it: the file
// goes only where nobody else holds it, and with no locks at all (ENOLCK) as
// it always did. The other reads it too (a second replay) or writes it (a
// live run, which the replay's lock leaves unrecorded, or one that had it
// first, so that the replay read it without a lock).
enum class Other : uint8_t { kNobody, kReplay, kLiveAfter, kLiveFirst };

struct EraseCase {
    const char* name;
    Other other;
    // When set, both the replay and the other holder get ENOLCK for their locks, as they share one
    // faulty file system, so neither can notice the other.
    bool noLocks;
    bool kept;
};

TEST(TextFileLock, AReplayDeletesOnlyAFileNobodyElseHolds) {
    const EraseCase cases[] = {
        {.name = "alone", .other = Other::kNobody, .noLocks = false, .kept = false},
        {.name = "beside a second replay", .other = Other::kReplay, .noLocks = false, .kept = true},
        {.name = "beside a live run started after it",
         .other = Other::kLiveAfter,
         .noLocks = false,
         .kept = true},
        {.name = "beside a live run that had it first",
         .other = Other::kLiveFirst,
         .noLocks = false,
         .kept = true},
        {.name = "no locks, alone", .other = Other::kNobody, .noLocks = true, .kept = false},
        {.name = "no locks, beside a second replay",
         .other = Other::kReplay,
         .noLocks = true,
         .kept = false},
    };
    for (const EraseCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(kName, "1\r\n2\r\n");
        FaultyFiles files;
        if (c.noLocks) {
            files.failing = testing_support::FileCall::kLock;
            files.error = ENOLCK;
        }
        TextFile other;
        other.UseFileSystem(files);
        other.Bind(kName);
        // This holder has to come before the replay opens the file. Its create also cuts the
        // content, which is why the replay reads nothing in that row.
        if (c.other == Other::kLiveFirst) other.Create();
        TextFile replay;
        replay.UseFileSystem(files);
        replay.Bind(kName);
        replay.OpenForReading();
        // Read all the same, as the live run that had it first left it.
        EXPECT_EQ(ReadAll(replay), c.other == Other::kLiveFirst ? "" : "1\r\n2\r\n");
        // The second replay opens after the first and neither gets in the way of the other's
        // reading. Its hold matters just for the deletion below.
        if (c.other == Other::kReplay) other.OpenForReading();
        if (c.other == Other::kLiveAfter) {
            other.Create();
            EXPECT_EQ(other.LockedElsewhere(), !c.noLocks) << "the replay's lock keeps it";
        }
        replay.Close();
        // The replay has closed its own file by now, so what can stop the deletion is the other
        // holder. The result is 0 whether the file goes or stays, and KeptInUse is what tells the
        // two apart.
        replay.Erase();
        EXPECT_EQ(replay.TakeResult(), 0);
        EXPECT_EQ(Exists(kName), c.kept);
        EXPECT_EQ(replay.KeptInUse(), c.kept);
        other.Abandon();
    }
}

// A deletion between a live run's open and its lock takes the file it
// opened from under it: the run opens the name again and writes the file
// that now stands there.
TEST(TextFileLock, ACreateWhoseFileWasDeletedBeforeItsLockOpensTheNameAgain) {
    struct DeletedBeforeTheLock final : PassThroughFiles {
        int locks = 0;
        int Lock(int fd, LockKind kind) override {
            // The name goes after the open and before the real lock. The lock then succeeds on a
            // file that no longer has a name, and bytes written to it would vanish at the close,
            // so a granted lock alone is not enough. From the second call on nothing is deleted,
            // and the new file survives.
            if (++locks == 1) ::unlink(kName);
            return PassThroughFiles::Lock(fd, kind);
        }
    };
    TempDir dir;
    WriteFile(kName, "old");
    DeletedBeforeTheLock files;
    TextFile file;
    file.UseFileSystem(files);
    file.Bind(kName);
    file.Create();
    EXPECT_FALSE(file.LockedElsewhere());
    file.Write("new");
    file.Close();
    EXPECT_EQ(file.TakeResult(), 0);
    // One lock on the deleted file and one on the file opened in its place. A third would mean
    // that the create had not settled for a file that still has its name.
    EXPECT_EQ(files.locks, 2);
    EXPECT_EQ(ReadFile(kName), "new");
}

// A deletion before every lock: once the run has opened the name again as
// often as it does, it writes nowhere, as beside another writer, and its
// writes and close succeed.
TEST(TextFileLock, ACreateWhoseFileIsDeletedBeforeEveryLockWritesNowhere) {
    struct DeletedBeforeEveryLock final : PassThroughFiles {
        int locks = 0;
        int Lock(int fd, LockKind kind) override {
            // The unlink and the count are tied to the exclusive lock, the kind a create asks for,
            // so other lock kinds neither delete the file nor blur the number of tries.
            if (kind == LockKind::kExclusive) {
                ++locks;
                ::unlink(kName);
            }
            return PassThroughFiles::Lock(fd, kind);
        }
    };
    TempDir dir;
    DeletedBeforeEveryLock files;
    TextFile file;
    file.UseFileSystem(files);
    file.Bind(kName);
    file.Create();
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_TRUE(file.LockedElsewhere());
    // This pins the limit: eight tries, each losing its file, and then the create gives up instead
    // of looping for ever. Changing the limit in the text-file layer means changing this number.
    EXPECT_EQ(files.locks, 8);
    file.Write(std::string(300, '1'));
    file.Close();
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_FALSE(Exists(kName));
}

// Reading ends at the size the file had when it was opened and kept, for
// that open and the next, however the file grows meanwhile.
TEST(TextFileRead, AKeptSizeEndsTheReadingThereThoughTheFileGrows) {
    TempDir dir;
    WriteFile(kName, "10\r\n5\r\n");
    TextFile file;
    file.Bind(kName);
    file.OpenForReading();
    // The call follows the open because it keeps the size found there: "10\r\n5\r\n" is 4 + 3 = 7
    // bytes.
    file.KeepOpenedSize();
    {
        // The file grows through a descriptor of its own, the way another program would append to
        // it, so the TextFile is not told of it. Seven more bytes make 14 on the disk.
        const int fd = ::open(kName, O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "11\r\n6\r\n", 7), 7);
        ::close(fd);
    }
    EXPECT_EQ(ReadAll(file), "10\r\n5\r\n");
    // A fresh open could see all 14 bytes, but the kept 7 still hold, so both passes over the file
    // give the same content.
    file.OpenForReading();
    EXPECT_EQ(ReadAll(file), "10\r\n5\r\n");
    EXPECT_EQ(file.TakeResult(), 0);
    // A new binding reads it whole.
    file.Close();
    file.Bind(kName);
    file.OpenForReading();
    EXPECT_EQ(ReadAll(file), "10\r\n5\r\n11\r\n6\r\n");
}

// Four directories of 40 characters, each with a slash, and the ten characters of the file name
// make a path of 4 * 41 + 10 = 174 characters. A shorter fixed-size name field anywhere would show
// up as a wrong name, a failed create or a cut complaint.
TEST(TextFileName, ALongPathIsKeptWholeAndNamedInTheReason) {
    TempDir dir;
    std::string path;
    for (int level = 0; level < 4; ++level) {
        path += std::string(40, static_cast<char>('a' + level));
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        path += '/';
    }
    path += kName;
    TextFile file;
    file.Bind(path);
    EXPECT_EQ(file.name(), path);
    file.Create();
    file.Write("1\r\n");
    file.Close();
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_EQ(ReadFile(path), "1\r\n");
    file.Erase();
    // The first erase removes the file, and the second fails on purpose to get a complaint that
    // quotes the whole path.
    file.Erase();
    EXPECT_EQ(file.Complaint(), "cannot delete '" + path + "': No such file or directory");
    EXPECT_EQ(file.TakeResult(), kIoFileNotFound);
}

// Counts the reads it is told of; the one told to end the reading throws.
struct CountingWatch final : ReadWatch {
    int told = 0;
    // Zero means never: told is already 1 at the first comparison.
    int stopAt = 0;
    void BeforeRead() override {
        if (++told == stopAt) throw told;
    }
};

// Three full buffers and 10 bytes take four reads, and a fifth returns nothing and so finds the
// end. The watch is called ahead of that last one too.
TEST(TextFileRead, TheWatchIsToldBeforeEveryPieceAndMayStopTheReading) {
    TempDir dir;
    const std::size_t size = 3 * TextFile::kReadBufferSize + 10;
    WriteFile(kName, std::string(size, '7'));
    CountingWatch watch;
    TextFile file;
    file.Bind(kName);
    // The watch is set once and stays for the second OpenForReading below. The file is given a
    // pointer, so the watch is declared before it and outlives it.
    file.WatchReads(&watch);
    file.OpenForReading();
    EXPECT_EQ(ReadAll(file).size(), size);
    EXPECT_EQ(watch.told, 5) << "four pieces and the read that finds the end";
    EXPECT_EQ(file.TakeResult(), 0);

    watch.told = 0;
    watch.stopAt = 2;
    file.OpenForReading();
    std::size_t read = 0;
    try {
        uint8_t byte = 0;
        // The exception comes out of PeekByte, at the point where the first buffer is used up and
        // the next read is due. The bytes of the first piece have all been handed out by then.
        while (file.PeekByte(byte)) {
            file.Advance();
            ++read;
        }
        ADD_FAILURE() << "the watch did not stop the reading";
    } catch (int) {
    }
    EXPECT_EQ(read, TextFile::kReadBufferSize) << "stopped before the second piece was read";
    // An exception from the watch leaves the file open and records no failure, so the ordinary
    // Close still works and the result is 0.
    file.Close();
    EXPECT_EQ(file.TakeResult(), 0);
}

}  // namespace
}  // namespace devuva
