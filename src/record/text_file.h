// A buffered text file of the old kind: bound to a name without opening,
// opened for reading or created for writing, with a 128-byte buffer each way.
// Written bytes reach the file only when the buffer is full, at Close, or when
// an open of the same handle closes it first.
//
// Every operation leaves an I/O result (0, a number of runtime/io_error.h).
// Once a result is nonzero the later operations do nothing until TakeResult
// collects it: that is how a check at the end of a statement sees the first
// failure of the statement.
#pragma once

#include <cstdint>
#include <string_view>

#include "record/file_system.h"

namespace devuva {

class TextFile {
public:
    static constexpr std::size_t kBufferSize = 128;
    static constexpr std::size_t kNameCapacity = 80;

    enum class Mode : uint8_t { kClosed, kReading, kWriting };

    // Binds the handle to a name; opens nothing, cannot fail. The handle must
    // be closed.
    void Bind(std::string_view name);
    // Creates the file empty (an existing one is cut to length 0) and opens it
    // for writing. Closes the handle first if it is open.
    void Create();
    // Opens the existing file for reading from its first byte. Closes the
    // handle first if it is open (a pending write buffer is written out).
    void OpenForReading();
    // Appends bytes through the write buffer.
    void Write(std::string_view bytes);
    // Writes out a write buffer, then closes.
    void Close();
    // Deletes the file by its name; the handle must be closed.
    void Erase();

    // Reading through the read buffer, refilled as it empties. PeekByte gives
    // false at the end of the file (or after a failure) and leaves the byte
    // unread; Advance consumes the byte that PeekByte gave.
    bool PeekByte(uint8_t& byte);
    void Advance();

    // Writes out what is buffered without closing (the program's endings on a
    // break or signal keep every appended frame). Errors are ignored.
    void SaveBuffered();
    // Closes the descriptor without writing the buffer out: the bytes are lost.
    void Abandon();

    // The result of the operations since the last call, then 0 again.
    uint16_t TakeResult();
    uint16_t Result() const { return result_; }
    Mode mode() const { return mode_; }

    // Tests put a file system of their own here.
    void UseFileSystem(FileSystem& fileSystem) { fs_ = &fileSystem; }

private:
    FileSystem& fs() { return fs_ != nullptr ? *fs_ : PosixFileSystem(); }
    bool Failed() const { return result_ != 0; }
    void Fail(uint16_t error);
    void FlushWrite();
    void CloseDescriptor();

    FileSystem* fs_ = nullptr;
    char name_[kNameCapacity + 1] = {};
    bool bound_ = false;
    Mode mode_ = Mode::kClosed;
    int fd_ = -1;
    uint16_t result_ = 0;
    uint8_t buffer_[kBufferSize] = {};
    std::size_t bufferPos_ = 0;  // next byte to read, or bytes collected for writing
    std::size_t bufferEnd_ = 0;  // bytes in the read buffer
};

}  // namespace devuva
