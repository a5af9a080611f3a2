// The file calls the text-file layer makes, behind a seam so that tests can
// make any one of them fail. Each returns what the POSIX call returns and
// leaves errno set on failure.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace devuva {

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual int Open(const char* path, int flags, mode_t mode) = 0;
    virtual ssize_t Read(int fd, void* buffer, std::size_t size) = 0;
    virtual ssize_t Write(int fd, const void* buffer, std::size_t size) = 0;
    virtual int Close(int fd) = 0;
    virtual int Unlink(const char* path) = 0;
};

// The real file system.
FileSystem& PosixFileSystem();

}  // namespace devuva
