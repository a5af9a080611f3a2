// The real file system behind the text-file layer. Calls that a signal can
// interrupt before they have done anything are started again, so a resize or
// a stop of the terminal never turns into an I/O failure of the record.
#include "file/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace devuva {

namespace {

class PosixFiles final : public FileSystem {
  public:
    int Open(const char* path, int flags, mode_t mode) override {
        int fd;
        do {
            fd = ::open(path, flags, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return fd;
        // Unix opens a directory for reading, the old file system did not:
        // a directory of the record's name is refused here as access denied.
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            errno = EISDIR;
            return -1;
        }
        return fd;
    }

    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        ssize_t got;
        do {
            got = ::read(fd, buffer, size);
        } while (got < 0 && errno == EINTR);
        return got;
    }

    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        ssize_t put;
        do {
            put = ::write(fd, buffer, size);
        } while (put < 0 && errno == EINTR);
        return put;
    }

    // Not retried: Linux releases the descriptor even when close reports
    // EINTR, and a second close could hit a descriptor opened meanwhile.
    // The data has been handed over by then, so EINTR counts as done.
    int Close(int fd) override {
        const int done = ::close(fd);
        return done < 0 && errno == EINTR ? 0 : done;
    }

    int Unlink(const char* path) override {
        int done;
        do {
            done = ::unlink(path);
        } while (done < 0 && errno == EINTR);
        return done;
    }
};

}  // namespace

FileSystem& PosixFileSystem() {
    static PosixFiles files;
    return files;
}

}  // namespace devuva
