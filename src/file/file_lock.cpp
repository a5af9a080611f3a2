#include "file/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace devuva {

using LockKind = FileSystem::LockKind;

FileLock::Claim FileLock::ClaimForWriting(FileSystem& fs, const char* name, const Opened& opened,
                                          bool lastAttempt) {
    // Another copy writing or replaying the same file keeps it.
    if (fs.Lock(opened.fd, LockKind::kExclusive) < 0) {
        if (errno != EWOULDBLOCK) return Claim::kOurs;
        // Beside a replay, held as the replay holds it, so that the replay
        // does not delete it while this run is still on it.
        fs.Lock(opened.fd, LockKind::kShared);
        return Claim::kLeftAlone;
    }
    struct stat status {};
    if (fs.LinkStatus(name, status) == 0 && status.st_dev == opened.device &&
        status.st_ino == opened.inode)
        return Claim::kOurs;
    // Deleted (or replaced) between the open and the lock: this file is
    // nobody's any more. Kept open at the last, uncut, so that writes and the
    // close go nowhere.
    return lastAttempt ? Claim::kLeftAlone : Claim::kGone;
}

void FileLock::OpenedForReading(FileSystem& fs, int fd) {
    if (read_) return;
    read_ = true;
    const int own = fs.Duplicate(fd);
    if (own < 0) return;
    if (fs.Lock(own, LockKind::kShared) == 0) {
        readingFd_ = own;
        return;
    }
    // A writer has it, or nothing can be locked here: read all the same.
    fs.Close(own);
}

bool FileLock::HeldByAnother(FileSystem& fs, const char* name) {
    return read_ && HeldElsewhere(fs, name);
}

// As an exclusive lock on a descriptor of this copy's own finds out. A file
// read without a lock is opened again for the question; where no lock can be
// had at all, or the file cannot be opened, nobody is known to hold it.
bool FileLock::HeldElsewhere(FileSystem& fs, const char* name) {
    if (readingFd_ < 0) {
        const int fd = fs.Open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
        if (fd < 0) return false;
        readingFd_ = fd;
    }
    if (fs.Lock(readingFd_, LockKind::kExclusive) == 0) return false;
    if (errno != EWOULDBLOCK) return false;
    // A lock turned in vain may be gone: the shared one is taken again.
    fs.Lock(readingFd_, LockKind::kShared);
    return true;
}

void FileLock::Rebound() {
    LetGo();
    read_ = false;
}

// Closed straight away, not through the file system given: nothing was
// written through it, and a test's file system may be gone by then.
void FileLock::LetGo() {
    if (readingFd_ >= 0) ::close(readingFd_);
    readingFd_ = -1;
}

}  // namespace devuva
