// A file system that hands every call on to the real one, for fakes that
// change only the calls they are about.
#pragma once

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
    int Lock(int fd) override { return real().Lock(fd); }
    int Truncate(int fd) override { return real().Truncate(fd); }

  protected:
    static FileSystem& real() { return PosixFileSystem(); }
};

}  // namespace devuva::testing_support
