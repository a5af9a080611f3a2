// File systems for tests: one that hands every call on to the real one, for
// fakes that change only the calls they are about, and one built on it that
// makes the calls it is told to fail.
#pragma once

#include <cerrno>

#include "file/file_system.h"

namespace devuva::testing_support {

class PassThroughFiles : public FileSystem {
  public:
    int Open(const char* path, int flags, mode_t mode) override {
        return real().Open(path, flags, mode);
    }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        return real().Read(fd, buffer, size);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        return real().Write(fd, buffer, size);
    }
    int Close(int fd) override { return real().Close(fd); }
    int Unlink(const char* path) override { return real().Unlink(path); }
    int Status(int fd, struct stat& status) override { return real().Status(fd, status); }
    int LinkStatus(const char* path, struct stat& status) override {
        return real().LinkStatus(path, status);
    }
    int Lock(int fd, LockKind kind) override { return real().Lock(fd, kind); }
    int Duplicate(int fd) override { return real().Duplicate(fd); }
    int Truncate(int fd) override { return real().Truncate(fd); }
    int MakeTemporary(char* pathTemplate) override { return real().MakeTemporary(pathTemplate); }
    int ChangeMode(int fd, mode_t mode) override { return real().ChangeMode(fd, mode); }
    int Rename(const char* from, const char* to) override { return real().Rename(from, to); }

  protected:
    static FileSystem& real() { return PosixFileSystem(); }
};

// The calls that can be made to fail. The look at a name (lstat) only
// chooses what a refused create reports and changes nothing, so it is
// always handed on.
enum class FileCall {
    kOpen,
    kStatus,
    kDuplicate,
    kLock,
    kTruncate,
    kRead,
    kWrite,
    kClose,
    kUnlink
};

// Asks Refuses about every call; a refused one fails with RefusedWith() as
// its errno, or, for a write where ShortWrites(), writes half its bytes. A
// refused close still lets the descriptor go, as Linux does.
class RefusingFiles : public PassThroughFiles {
  public:
    int Open(const char* path, int flags, mode_t mode) override {
        return Refuses(FileCall::kOpen) ? Refuse() : real().Open(path, flags, mode);
    }
    int Status(int fd, struct stat& status) override {
        return Refuses(FileCall::kStatus) ? Refuse() : real().Status(fd, status);
    }
    int Duplicate(int fd) override {
        return Refuses(FileCall::kDuplicate) ? Refuse() : real().Duplicate(fd);
    }
    int Lock(int fd, LockKind kind) override {
        return Refuses(FileCall::kLock) ? Refuse() : real().Lock(fd, kind);
    }
    int Truncate(int fd) override {
        return Refuses(FileCall::kTruncate) ? Refuse() : real().Truncate(fd);
    }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        return Refuses(FileCall::kRead) ? Refuse() : real().Read(fd, buffer, size);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        if (!Refuses(FileCall::kWrite)) return real().Write(fd, buffer, size);
        return ShortWrites() ? real().Write(fd, buffer, size / 2) : Refuse();
    }
    int Close(int fd) override {
        const bool refused = Refuses(FileCall::kClose);
        const int done = real().Close(fd);
        return refused ? Refuse() : done;
    }
    int Unlink(const char* path) override {
        return Refuses(FileCall::kUnlink) ? Refuse() : real().Unlink(path);
    }

  protected:
    virtual bool Refuses(FileCall call) = 0;
    virtual int RefusedWith() const = 0;
    virtual bool ShortWrites() const { return false; }

  private:
    int Refuse() {
        errno = RefusedWith();
        return -1;
    }
};

}  // namespace devuva::testing_support
