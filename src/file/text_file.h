// A buffered text file of the old kind: bound to a name without opening,
// opened for reading or created for writing. Written bytes are collected in
// 128 bytes and reach the file only when those are full, at Close, or when an
// open of the same handle closes it first. Reading fills the same buffer in
// larger pieces: what is read is the same byte for byte, but a long record
// costs one read call per 64 KiB instead of one per 128 bytes, which would
// spend far more time in the kernel than in counting.
//
// Every operation leaves an I/O result (0, a number of runtime/io_error.h).
// Once a result is nonzero the later operations do nothing until TakeResult
// collects it: that is how a check at the end of a statement sees the first
// failure of the statement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "file/file_system.h"

namespace devuva {

class TextFile {
  public:
    static constexpr std::size_t kBufferSize = 128;  // the write buffer
    static constexpr std::size_t kReadBufferSize = 64 * 1024;
    static constexpr std::size_t kNameCapacity = 80;

    enum class Mode : uint8_t { kClosed, kReading, kWriting };

    // Binds the handle to a name; opens nothing, cannot fail. The handle must
    // be closed. A name longer than kNameCapacity is cut there.
    void Bind(std::string_view name);
    // Creates the file empty (an existing one is cut to length 0) and opens it
    // for writing. Closes the handle first if it is open.
    void Create();
    // Opens the existing file for reading from its first byte. Closes the
    // handle first if it is open (a pending write buffer is written out).
    void OpenForReading();
    // Appends bytes through the write buffer.
    void Write(std::string_view bytes);
    // Writes out a write buffer, then closes. The descriptor is released even
    // when that last write fails.
    void Close();
    // Deletes the file by its name; the handle must be closed.
    void Erase();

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
    // The bytes read in and not yet consumed, for a reader that scans them in
    // place; none after a failure or while writing. Consume(n) consumes the
    // first n of them.
    const uint8_t* BufferedBegin() const { return buffer_ + bufferPos_; }
    std::size_t BufferedCount() const {
        return bufferPos_ < bufferEnd_ && result_ == 0 ? bufferEnd_ - bufferPos_ : 0;
    }
    void Consume(std::size_t count) {
        bufferPos_ += count < BufferedCount() ? count : BufferedCount();
    }

    // Writes out what is buffered without closing (the program's endings on a
    // break or signal keep every appended frame). Errors are ignored.
    void SaveBuffered();
    // Closes the descriptor without writing the buffer out: the bytes are lost.
    void Abandon();

    // Records a failure found above the layer (a token that is not a number),
    // unless one is already pending.
    void Fail(uint16_t error);
    // The result of the operations since the last call, then 0 again.
    uint16_t TakeResult();
    uint16_t Result() const { return result_; }
    Mode mode() const { return mode_; }

    // Tests put a file system of their own here.
    void UseFileSystem(FileSystem& fileSystem) { fs_ = &fileSystem; }

  private:
    FileSystem& fs() { return fs_ != nullptr ? *fs_ : PosixFileSystem(); }
    bool Failed() const { return result_ != 0; }
    void Open(int flags, Mode mode);
    bool PeekAfterRefill(uint8_t& byte);
    void FlushWrite();
    void CloseDescriptor();

    FileSystem* fs_ = nullptr;
    char name_[kNameCapacity + 1] = {};
    bool bound_ = false;
    Mode mode_ = Mode::kClosed;
    int fd_ = -1;
    uint16_t result_ = 0;
    uint8_t buffer_[kReadBufferSize] = {};
    // Reading: the next byte to read and the end of the bytes read in.
    // Writing: bufferPos_ counts the bytes collected and bufferEnd_ stays 0,
    // so the inline reading path never sees them.
    std::size_t bufferPos_ = 0;
    std::size_t bufferEnd_ = 0;
};

}  // namespace devuva
