// The file calls the text-file layer and the cast make, behind a seam so
// that tests can make any one of them fail. Each returns what the POSIX call returns and
// leaves errno set on failure.
#pragma once

#include <sys/stat.h>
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
    // fstat of an open file, and lstat of a name (the name itself, not what
    // a link points to).
    virtual int Status(int fd, struct stat& status) = 0;
    virtual int LinkStatus(const char* path, struct stat& status) = 0;
    // A lock on the open file that does not wait (flock with LOCK_NB): fails
    // with EWOULDBLOCK while another open file holds one that excludes it.
    // Taking the other kind over one held turns it.
    enum class LockKind { kShared, kExclusive };
    virtual int Lock(int fd, LockKind kind) = 0;
    // A second descriptor of the same open file (dup), close-on-exec.
    virtual int Duplicate(int fd) = 0;
    // Cuts the open file to length 0.
    virtual int Truncate(int fd) = 0;
    // Makes and opens a file of a new name from pathTemplate, whose last six
    // characters "XXXXXX" it replaces (mkstemp): private to its owner.
    virtual int MakeTemporary(char* pathTemplate) = 0;
    // Gives the open file these permissions (fchmod).
    virtual int ChangeMode(int fd, mode_t mode) = 0;
    // Puts the file of one name in the place of another (rename).
    virtual int Rename(const char* from, const char* to) = 0;
};

// The real file system.
FileSystem& PosixFileSystem();

}  // namespace devuva
