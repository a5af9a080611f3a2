// A buffered text file of the old kind: bound to a name without opening,
// opened for reading or created for writing. Written bytes are collected in
// 128 bytes and reach the file only when those are full, at Close, or when an
// open of the same handle closes it first. Reading fills the same buffer in
// larger pieces: what is read is the same byte for byte, but a long record
// costs one read call per 64 KiB instead of one per 128 bytes, which would
// spend far more time in the kernel than in counting.
//
// The file is the user's and may stand where others can plant things, so
// creating it never follows a symbolic link, opens nothing but a regular
// file and nothing with other hard links. Reading follows a link, but only
// to a regular file. Another devuva on the same file is kept apart by the
// locks of file/file_lock.h.
//
// Every operation leaves an I/O result (0, a number of runtime/io_error.h).
// Once a result is nonzero the later operations do nothing until TakeResult
// collects it: that is how a check at the end of a statement sees the first
// failure of the statement. What that failure was (the operation, the
// system's error) is kept with it for the report.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "file/file_lock.h"
#include "file/file_system.h"

namespace devuva {

// Told before every read of a piece, so that long reading can look at the
// keyboard and the signals between pieces; it may end the program by
// throwing.
class ReadWatch {
  public:
    virtual void BeforeRead() = 0;

  protected:
    ~ReadWatch() = default;
};

class TextFile {
  public:
    static constexpr std::size_t kBufferSize = 128;  // the write buffer
    static constexpr std::size_t kReadBufferSize = 64 * 1024;

    enum class Mode : uint8_t { kClosed, kReading, kWriting };
    enum class Operation : uint8_t { kNone, kCreate, kOpen, kRead, kWrite, kClose, kDelete };

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Binds the handle to a name, kept whole as given; opens nothing, cannot
    // fail. The handle must be closed. A reading lock on a file of another
    // name is let go.
    void Bind(std::string_view name);
    const std::string& name() const { return name_; }
    // Creates the file empty (an existing one is cut to length 0) and opens it
    // for writing. Closes the handle first if it is open. A name that is a
    // link, a FIFO, a device or a directory, or a file with other hard links,
    // fails with 5 and is not touched.
    void Create();
    // Opens the existing file for reading from its first byte. Closes the
    // handle first if it is open (a pending write buffer is written out).
    // Anything but a regular file, also at the end of a link, fails with 5.
    // The first open since Bind also takes the shared lock, on a descriptor
    // of its own; where a writer holds the file, or the file system cannot
    // lock, the file is read without one.
    void OpenForReading();
    // From now on reading ends at the size the file had when it was last
    // opened, however it grows, until the next Bind or Create.
    void KeepOpenedSize() { readLimit_ = openedSize_; }
    // Appends bytes through the write buffer.
    void Write(std::string_view bytes);
    // Writes out a write buffer, then closes. The descriptor is released even
    // when that last write fails.
    void Close();
    // Deletes the file by its name; the handle must be closed. A file read
    // since Bind is deleted only where an exclusive lock on it can be had:
    // while another devuva holds it, it is kept, which KeptInUse tells.
    void Erase();
    // True after an Erase that kept the file for another devuva holding it.
    bool KeptInUse() const { return keptInUse_; }

    // True from a Create that found the file locked by another writer until
    // the next Create or Bind: the file was left as it was, and writes, Close
    // and Erase change nothing of it.
    bool LockedElsewhere() const { return lockedElsewhere_; }

    // Reading through the read buffer, refilled as it empties. PeekByte gives
    // false at the end of the file (or after a failure) and leaves the byte
    // unread; Advance consumes the byte that PeekByte gave. Both are inline for
    // the bytes already buffered, so a long record is read at memory speed and
    // the refill is the only call into the file system.
    bool PeekByte(uint8_t& byte) {
        if (bufferPos_ < bufferEnd_ && result_ == 0) {
            byte = buffer_[bufferPos_];
            return true;
        }
        return PeekAfterRefill(byte);
    }
    void Advance() {
        if (bufferPos_ < bufferEnd_ && result_ == 0) ++bufferPos_;
    }
    // Hands the bytes read in and not yet consumed to scan, for a reader that
    // looks at them in place; scan returns how many of them it consumed.
    // Nothing is handed over after a failure, while writing or when the
    // buffer is used up.
    template <typename Scan>
    void ScanBuffered(Scan&& scan) {
        if (bufferPos_ >= bufferEnd_ || result_ != 0) return;
        const std::size_t left = bufferEnd_ - bufferPos_;
        const std::size_t used = scan(std::span<const uint8_t>(buffer_ + bufferPos_, left));
        bufferPos_ += std::min(used, left);
    }
    // The watch told before each read; none when null.
    void WatchReads(ReadWatch* watch) { watch_ = watch; }

    // Writes out what is buffered without closing (the program's endings on a
    // break or signal keep every appended frame). Errors are ignored.
    void SaveBuffered();
    // Closes the descriptor without writing the buffer out: the bytes are lost.
    void Abandon();

    // Records a failure found above the layer while reading (a token that is
    // not a number), unless one is already pending.
    void Fail(uint16_t error);
    // The result of the operations since the last call, then 0 again.
    uint16_t TakeResult();
    uint16_t Result() const { return result_; }
    // The pending failure for a person: "cannot create 'Devuva.pos':
    // Permission denied", with the system's reason or the program's own.
    // Empty when nothing failed.
    std::string Complaint() const;
    // The reason alone, as Complaint gives it; empty when nothing failed.
    std::string Reason() const;
    Mode mode() const { return mode_; }

    // Tests put a file system of their own here.
    void UseFileSystem(FileSystem& fileSystem) { fs_ = &fileSystem; }

  private:
    FileSystem& fs() { return fs_ != nullptr ? *fs_ : PosixFileSystem(); }
    bool Failed() const { return result_ != 0; }
    bool ReadyToOpen(Operation operation);
    // A regular file, and for a create one with no other hard links; else
    // the descriptor is closed and the failure left.
    bool CheckOpened(int fd, Operation operation);
    void RefuseOpen(Operation operation, int error);
    void Adopt(int fd, Mode mode);
    bool PeekAfterRefill(uint8_t& byte);
    void FlushWrite();
    void CloseDescriptor();
    void Fail(uint16_t error, Operation operation, int systemError, const char* ownReason);
    void FailFromErrno(Operation operation, int systemError);

    FileSystem* fs_ = nullptr;
    ReadWatch* watch_ = nullptr;
    std::string name_;
    bool bound_ = false;
    bool lockedElsewhere_ = false;
    bool keptInUse_ = false;
    FileLock lock_;
    // What the last open opened, as fstat found it.
    dev_t openedDevice_ = 0;
    ino_t openedInode_ = 0;
    uint64_t openedSize_ = 0;
    // Reading: the bytes read since the open, and where reading ends.
    uint64_t readSoFar_ = 0;
    uint64_t readLimit_ = UINT64_MAX;
    Mode mode_ = Mode::kClosed;
    int fd_ = -1;
    uint16_t result_ = 0;
    // The pending failure: what failed, and why (the system's error, or the
    // program's own reason where there is none or it would mislead).
    Operation failedOperation_ = Operation::kNone;
    int failedErrno_ = 0;
    const char* ownReason_ = nullptr;
    // Left without an initializer: only bytes read in or collected are ever
    // looked at, and a handle in static storage, zero from the start, then
    // never has the pages of a buffer it does not use paged in.
    uint8_t buffer_[kReadBufferSize];
    // Reading: the next byte to read and the end of the bytes read in.
    // Writing: bufferPos_ counts the bytes collected and bufferEnd_ stays 0,
    // so the inline reading path never sees them.
    std::size_t bufferPos_ = 0;
    std::size_t bufferEnd_ = 0;
};

}  // namespace devuva
