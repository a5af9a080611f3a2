// The real file system behind the text-file layer and the cast. Calls that a signal can
// interrupt before they have done anything are started again, so a resize or
// a stop of the terminal never turns into an I/O failure of the record.
#include "file/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace devuva {

namespace {

template <typename Call>
auto Restarted(Call call) {
    decltype(call()) done;
    do {
        done = call();
    } while (done < 0 && errno == EINTR);
    return done;
}

class PosixFiles final : public FileSystem {
  public:
    int Open(const char* path, int flags, mode_t mode) override {
        return Restarted([&] { return ::open(path, flags, mode); });
    }

    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        return Restarted([&] { return ::read(fd, buffer, size); });
    }

    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        return Restarted([&] { return ::write(fd, buffer, size); });
    }

    // Not restarted: Linux releases the descriptor even when close reports
    // EINTR, and a second close could hit a descriptor opened meanwhile.
    // The data has been handed over by then, so EINTR counts as done.
    int Close(int fd) override {
        const int done = ::close(fd);
        return done < 0 && errno == EINTR ? 0 : done;
    }

    int Unlink(const char* path) override {
        return Restarted([&] { return ::unlink(path); });
    }

    int Status(int fd, struct stat& status) override { return ::fstat(fd, &status); }

    int LinkStatus(const char* path, struct stat& status) override {
        return ::lstat(path, &status);
    }

    int Lock(int fd, LockKind kind) override {
        const int operation = (kind == LockKind::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
        return Restarted([&] { return ::flock(fd, operation); });
    }

    int Duplicate(int fd) override { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

    int Truncate(int fd) override {
        return Restarted([&] { return ::ftruncate(fd, 0); });
    }

    int MakeTemporary(char* pathTemplate) override { return ::mkstemp(pathTemplate); }

    int ChangeMode(int fd, mode_t mode) override {
        return Restarted([&] { return ::fchmod(fd, mode); });
    }

    int Rename(const char* from, const char* to) override { return ::rename(from, to); }
};

}  // namespace

FileSystem& PosixFileSystem() {
    static PosixFiles files;
    return files;
}

}  // namespace devuva
