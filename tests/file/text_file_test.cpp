// The buffered text-file layer on a real directory: what reaches the disk and
// when, the sticky result, and the old numbers for real and faked failures.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "file/text_file.h"
#include "runtime/io_error.h"
#include "support/temp_dir.h"

namespace devuva {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr char kName[] = "Devuva.pos";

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
class FaultyFiles : public FileSystem {
  public:
    enum class Call { kNone, kOpen, kRead, kWrite, kClose };
    Call failing = Call::kNone;
    int error = 0;          // errno of the failing call
    bool shortBy1 = false;  // the failing write writes one byte less instead
    int lastFlags = 0;
    mode_t lastMode = 0;

    int Open(const char* path, int flags, mode_t mode) override {
        lastFlags = flags;
        lastMode = mode;
        if (failing == Call::kOpen) return Failure();
        return PosixFileSystem().Open(path, flags, mode);
    }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        if (failing == Call::kRead) return Failure();
        return PosixFileSystem().Read(fd, buffer, size);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        if (failing == Call::kWrite && shortBy1)
            return PosixFileSystem().Write(fd, buffer, size - 1);
        if (failing == Call::kWrite) return Failure();
        return PosixFileSystem().Write(fd, buffer, size);
    }
    int Close(int fd) override {
        const int done = PosixFileSystem().Close(fd);
        return failing == Call::kClose ? Failure() : done;
    }
    int Unlink(const char* path) override { return PosixFileSystem().Unlink(path); }

  private:
    int Failure() {
        errno = error;
        return -1;
    }
};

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
    const mode_t mask = umask(022);
    TextFile file;
    file.Bind(kName);
    file.Create();
    EXPECT_EQ(ReadFile(kName), "") << "cut at the create, not at the close";
    file.Close();
    umask(mask);
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_EQ(ReadFile(kName), "");
    struct stat st {};
    ASSERT_EQ(stat(kName, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(TextFileBuffer, EveryOpenAsksForCloseOnExec) {
    TempDir dir;
    FaultyFiles files;
    TextFile file;
    file.UseFileSystem(files);
    file.Bind(kName);
    file.Create();
    EXPECT_EQ(files.lastFlags, O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC);
    EXPECT_EQ(files.lastMode, 0666u);
    file.OpenForReading();
    EXPECT_EQ(files.lastFlags, O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(file.TakeResult(), 0);
}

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
    EXPECT_EQ(ReadAll(file), bytes);
    uint8_t byte = 0;
    EXPECT_FALSE(file.PeekByte(byte));
    EXPECT_EQ(file.TakeResult(), 0) << "the end of the file is no failure";
}

TEST(TextFileResult, MisuseGivesTheLayersOwnNumbers) {
    struct Case {
        const char* name;
        std::function<void(TextFile&)> act;
        uint16_t want;
    };
    const auto bound = [](TextFile& f) { f.Bind(kName); };
    uint8_t byte = 0;
    const Case cases[] = {
        {"create unbound", [](TextFile& f) { f.Create(); }, kIoNotAssigned},
        {"open unbound", [](TextFile& f) { f.OpenForReading(); }, kIoNotAssigned},
        {"erase unbound", [](TextFile& f) { f.Erase(); }, kIoNotAssigned},
        {"close when closed", [&](TextFile& f) { bound(f), f.Close(); }, kIoNotOpen},
        {"write when closed", [&](TextFile& f) { bound(f), f.Write("1"); }, kIoNotOpen},
        {"read when closed", [&](TextFile& f) { bound(f), f.PeekByte(byte); }, kIoNotOpen},
        {"read when writing", [&](TextFile& f) { bound(f), f.Create(), f.PeekByte(byte); },
         kIoNotOpenForInput},
        {"write when reading",
         [&](TextFile& f) { bound(f), f.Create(), f.OpenForReading(), f.Write("1"); },
         kIoNotOpenForOutput},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TextFile file;
        c.act(file);
        EXPECT_EQ(file.TakeResult(), c.want) << c.name;
        EXPECT_EQ(file.TakeResult(), 0) << c.name << ": taking the result clears it";
        file.Abandon();
    }
}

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
    file.Create();
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_TRUE(Exists(kName));
}

TEST(TextFileFaults, FullDeviceFailsAtTheBufferWriteAndLosesIt) {
    TempDir dir;
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full here";
    ASSERT_EQ(symlink("/dev/full", kName), 0);
    TextFile file;
    file.Bind(kName);
    file.Create();
    file.Write(std::string(127, '1'));
    EXPECT_EQ(file.TakeResult(), 0) << "nothing is written before the buffer is full";
    file.Write("2");
    EXPECT_EQ(file.TakeResult(), kIoDiskWrite);
    file.Write("3\r\n");
    EXPECT_EQ(file.TakeResult(), 0) << "the lost buffer starts again empty";
    file.Close();
    EXPECT_EQ(file.TakeResult(), kIoDiskWrite);
    EXPECT_EQ(file.mode(), TextFile::Mode::kClosed) << "the descriptor is released anyway";
}

TEST(TextFileFaults, ReadOnlyFileRefusesTheCreateWith5) {
    TempDir dir;
    WriteFile(kName, "kept\r\n");
    ASSERT_EQ(chmod(kName, 0444), 0);
    if (geteuid() != 0) {
        TextFile file;
        file.Bind(kName);
        file.Create();
        EXPECT_EQ(file.TakeResult(), kIoAccessDenied);
    } else {
        // Root may write anything: the create is tried by an ordinary user.
        ASSERT_EQ(chown(kName, 65534, 65534), 0);
        ASSERT_EQ(chmod(".", 0777), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(200);
            TextFile file;
            file.Bind(kName);
            file.Create();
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

TEST(TextFileFaults, DirectoryOfTheNameIsAccessDeniedBothWays) {
    TempDir dir;
    ASSERT_EQ(mkdir(kName, 0755), 0);
    TextFile file;
    file.Bind(kName);
    file.Create();
    EXPECT_EQ(file.TakeResult(), kIoAccessDenied);
    file.OpenForReading();
    EXPECT_EQ(file.TakeResult(), kIoAccessDenied);
    EXPECT_EQ(file.mode(), TextFile::Mode::kClosed);
}

TEST(TextFileFaults, FileSystemErrorsMapToTheOldNumbers) {
    using Call = FaultyFiles::Call;
    struct Case {
        const char* name;
        Call call;
        int error;
        bool shortBy1;
        uint16_t want;
    };
    const Case cases[] = {
        {"open in a missing path", Call::kOpen, ENOTDIR, false, kIoPathNotFound},
        {"open on a read-only medium", Call::kOpen, EROFS, false, kIoWriteProtected},
        {"write fault", Call::kWrite, EIO, false, kIoWriteFault},
        {"short write", Call::kWrite, 0, true, kIoDiskWrite},
        {"close after writing", Call::kClose, EIO, false, kIoWriteFault},
        {"read fault", Call::kRead, EIO, false, kIoReadFault},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(kName, "12\r\n5\r\n");
        FaultyFiles files;
        TextFile file;
        file.UseFileSystem(files);
        file.Bind(kName);
        files.failing = c.call;
        files.error = c.error;
        files.shortBy1 = c.shortBy1;
        if (c.call == Call::kRead) {
            file.OpenForReading();
            uint8_t byte = 0;
            EXPECT_FALSE(file.PeekByte(byte)) << c.name;
        } else {
            file.Create();
            file.Write(std::string(200, '7'));
            file.Close();
        }
        EXPECT_EQ(file.TakeResult(), c.want) << c.name;
        file.Abandon();
    }
}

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

TEST(TextFileEndings, AbandonLosesTheBufferedBytes) {
    TempDir dir;
    TextFile file;
    file.Bind(kName);
    file.Create();
    file.Write(std::string(140, '1'));
    file.Abandon();
    EXPECT_EQ(file.mode(), TextFile::Mode::kClosed);
    EXPECT_EQ(ReadFile(kName), std::string(128, '1'));
    file.Close();
    EXPECT_EQ(file.TakeResult(), kIoNotOpen);
}

TEST(TextFileErase, RemovesTheFileByNameAndReportsAMissingOne) {
    TempDir dir;
    WriteFile(kName, "1\r\n");
    TextFile file;
    file.Bind(kName);
    file.Erase();
    EXPECT_EQ(file.TakeResult(), 0);
    EXPECT_FALSE(Exists(kName));
    file.Erase();
    EXPECT_EQ(file.TakeResult(), kIoFileNotFound);
}

}  // namespace
}  // namespace devuva
