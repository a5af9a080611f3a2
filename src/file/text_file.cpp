// The buffered text-file layer: one descriptor, one buffer used for whichever
// way the file is open (128 bytes of it when writing), and a sticky result in
// the old numbers.
#include "file/text_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/io_error.h"

namespace devuva {

namespace {

// "Normal attributes": readable and writable by everyone the umask allows.
constexpr mode_t kNormalAttributes = 0666;

}  // namespace

void TextFile::Bind(std::string_view name) {
    const std::size_t length = std::min(name.size(), kNameCapacity);
    std::memcpy(name_, name.data(), length);
    name_[length] = '\0';
    bound_ = true;
}

void TextFile::Create() {
    Open(O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, Mode::kWriting);
}

void TextFile::OpenForReading() {
    Open(O_RDONLY | O_CLOEXEC, Mode::kReading);
}

void TextFile::Open(int flags, Mode mode) {
    if (Failed()) return;
    if (!bound_) {
        Fail(kIoNotAssigned);
        return;
    }
    if (mode_ != Mode::kClosed) {
        CloseDescriptor();
        if (Failed()) return;
    }
    const int fd = fs().Open(name_, flags, kNormalAttributes);
    if (fd < 0) {
        Fail(IoErrorFromErrno(
            errno, mode == Mode::kReading ? IoDirection::kReading : IoDirection::kWriting));
        return;
    }
    fd_ = fd;
    mode_ = mode;
    bufferPos_ = 0;
    bufferEnd_ = 0;
}

void TextFile::Write(std::string_view bytes) {
    if (Failed()) return;
    if (mode_ != Mode::kWriting) {
        Fail(mode_ == Mode::kClosed ? kIoNotOpen : kIoNotOpenForOutput);
        return;
    }
    while (!bytes.empty()) {
        const std::size_t room = kBufferSize - bufferPos_;
        const std::size_t take = std::min(room, bytes.size());
        std::memcpy(buffer_ + bufferPos_, bytes.data(), take);
        bufferPos_ += take;
        bytes.remove_prefix(take);
        if (bufferPos_ == kBufferSize) {
            FlushWrite();
            if (Failed()) return;
        }
    }
}

void TextFile::FlushWrite() {
    const std::size_t size = bufferPos_;
    if (size == 0) return;
    // The buffer is spent whatever the write does: a failed write loses it.
    bufferPos_ = 0;
    const ssize_t put = fs().Write(fd_, buffer_, size);
    if (put < 0) {
        Fail(IoErrorFromErrno(errno, IoDirection::kWriting));
    } else if (static_cast<std::size_t>(put) != size) {
        Fail(kIoDiskWrite);
    }
}

void TextFile::Close() {
    if (Failed()) return;
    if (mode_ == Mode::kClosed) {
        Fail(kIoNotOpen);
        return;
    }
    CloseDescriptor();
}

void TextFile::CloseDescriptor() {
    const bool writing = mode_ == Mode::kWriting;
    if (writing) FlushWrite();
    const int fd = fd_;
    fd_ = -1;
    mode_ = Mode::kClosed;
    bufferPos_ = 0;
    bufferEnd_ = 0;
    if (fs().Close(fd) < 0) {
        Fail(IoErrorFromErrno(errno, writing ? IoDirection::kWriting : IoDirection::kReading));
    }
}

void TextFile::Erase() {
    if (Failed()) return;
    if (!bound_) {
        Fail(kIoNotAssigned);
        return;
    }
    if (fs().Unlink(name_) < 0) Fail(IoErrorFromErrno(errno, IoDirection::kOther));
}

bool TextFile::PeekAfterRefill(uint8_t& byte) {
    if (Failed()) return false;
    if (mode_ != Mode::kReading) {
        Fail(mode_ == Mode::kClosed ? kIoNotOpen : kIoNotOpenForInput);
        return false;
    }
    bufferPos_ = 0;
    bufferEnd_ = 0;
    const ssize_t got = fs().Read(fd_, buffer_, kReadBufferSize);
    if (got < 0) {
        Fail(IoErrorFromErrno(errno, IoDirection::kReading));
        return false;
    }
    if (got == 0) return false;
    bufferEnd_ = static_cast<std::size_t>(got);
    byte = buffer_[0];
    return true;
}

void TextFile::SaveBuffered() {
    if (mode_ != Mode::kWriting) return;
    std::size_t done = 0;
    while (done < bufferPos_) {
        const ssize_t put = fs().Write(fd_, buffer_ + done, bufferPos_ - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    bufferPos_ = 0;
}

void TextFile::Abandon() {
    if (mode_ != Mode::kClosed) fs().Close(fd_);
    fd_ = -1;
    mode_ = Mode::kClosed;
    bufferPos_ = 0;
    bufferEnd_ = 0;
}

void TextFile::Fail(uint16_t error) {
    if (result_ == 0) result_ = error;
}

uint16_t TextFile::TakeResult() {
    const uint16_t result = result_;
    result_ = 0;
    return result;
}

}  // namespace devuva
