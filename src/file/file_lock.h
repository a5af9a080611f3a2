// The locks by which two running copies of the program share one file,
// taken with flock through the FileSystem seam. A writer holds the file
// exclusively; a reader holds it shared, on a descriptor of its own, until
// the name is bound to another file. A create that finds the file held
// leaves it as it is and holds it shared, as a reader does, so that the
// other copy does not delete it meanwhile; once it has the lock it makes
// sure the name still leads to the file it locked, and opens the name again
// where a deletion came between. A delete keeps a file it read while
// another copy holds it. A file system that cannot lock at all is used as
// if every lock had been taken.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "file/file_system.h"

namespace devuva {

class FileLock {
  public:
    // A file a create opened and checked, as fstat found it; fd is -1 where
    // the open failed (the failure left with the opener).
    struct Opened {
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
    };

    FileLock() = default;
    // Lets the reading lock go.
    ~FileLock() { LetGo(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // A create: opens the file through open, a function that gives Opened,
    // and locks it exclusively, opening it again while a deletion takes the
    // file from under the lock. Gives the descriptor, or -1 where an open
    // failed. leftAlone is set where the file is another copy's, or where
    // the deletions went on: the create must then leave it as it is and
    // write nowhere.
    template <typename Open>
    int OpenToWrite(FileSystem& fs, const char* name, Open&& open, bool& leftAlone);
    // The file was opened for reading: the first open since the name was
    // bound takes the shared lock, on a descriptor of its own.
    void OpenedForReading(FileSystem& fs, int fd);
    // Whether another copy holds the file at name, where this one has read
    // it since the name was bound: a delete then keeps it.
    bool HeldByAnother(FileSystem& fs, const char* name);
    // The name is bound to another file: its reading lock goes.
    void Rebound();

  private:
    // How often a create opens the name again when a deletion took the file
    // it locked from under it; after that it writes nowhere, as beside a
    // writer.
    static constexpr int kCreateAttempts = 8;
    enum class Claim : uint8_t { kOurs, kLeftAlone, kGone };

    Claim ClaimForWriting(FileSystem& fs, const char* name, const Opened& opened, bool lastAttempt);
    bool HeldElsewhere(FileSystem& fs, const char* name);
    void LetGo();

    int readingFd_ = -1;
    bool read_ = false;  // opened for reading since the name was bound: a replay's file
};

template <typename Open>
int FileLock::OpenToWrite(FileSystem& fs, const char* name, Open&& open, bool& leftAlone) {
    leftAlone = false;
    for (int attempt = 1;; ++attempt) {
        const Opened opened = open();
        if (opened.fd < 0) return -1;
        const Claim claim = ClaimForWriting(fs, name, opened, attempt == kCreateAttempts);
        if (claim != Claim::kGone) {
            leftAlone = claim == Claim::kLeftAlone;
            return opened.fd;
        }
        fs.Close(opened.fd);
    }
}

}  // namespace devuva
