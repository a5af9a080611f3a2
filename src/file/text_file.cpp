// The buffered text-file layer: one descriptor, one buffer used for whichever
// way the file is open (128 bytes of it when writing), and a sticky result in
// the old numbers with the failure behind it.
#include "file/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "runtime/io_error.h"

namespace devuva {

namespace {

// "Normal attributes": readable and writable by everyone the umask allows.
constexpr mode_t kNormalAttributes = 0666;

constexpr char kNotRegular[] = "not a regular file";
constexpr char kOtherLinks[] = "has other hard links";

// The program's own reason for a number that no system error stands behind.
const char* OwnReason(uint16_t error) {
    switch (error) {
        case kIoDiskWrite:
            return "the disk is full";  // a write that wrote less than asked
        case kIoNotAssigned:
            return "the file has no name";
        case kIoNotOpen:
            return "the file is not open";
        case kIoNotOpenForInput:
            return "the file is not open for reading";
        case kIoNotOpenForOutput:
            return "the file is not open for writing";
        case kIoBadNumber:
            return "not a number";
        default:
            return "failed";
    }
}

// Each operation as a complaint names it, and which way its failure maps;
// in the order of TextFile::Operation.
struct OperationRow {
    TextFile::Operation operation;
    const char* verb;
    IoDirection direction;
};

constexpr OperationRow kOperations[] = {
    {TextFile::Operation::kNone, "use", IoDirection::kOther},
    {TextFile::Operation::kCreate, "create", IoDirection::kWriting},
    {TextFile::Operation::kOpen, "open", IoDirection::kReading},
    {TextFile::Operation::kRead, "read", IoDirection::kReading},
    {TextFile::Operation::kWrite, "write", IoDirection::kWriting},
    {TextFile::Operation::kClose, "close", IoDirection::kOther},
    {TextFile::Operation::kDelete, "delete", IoDirection::kOther},
};

constexpr bool InOrder() {
    for (std::size_t i = 0; i < std::size(kOperations); ++i)
        if (static_cast<std::size_t>(kOperations[i].operation) != i) return false;
    return true;
}
static_assert(InOrder(), "a row for every operation, in the enum's order");

const OperationRow& RowOf(TextFile::Operation operation) {
    return kOperations[static_cast<std::size_t>(operation)];
}

}  // namespace

void TextFile::Bind(std::string_view name) {
    if (name != name_) lock_.Rebound();
    name_.assign(name);
    bound_ = true;
    lockedElsewhere_ = false;
    keptInUse_ = false;
    readLimit_ = UINT64_MAX;
}

bool TextFile::ReadyToOpen(Operation operation) {
    if (Failed()) return false;
    if (!bound_) {
        Fail(kIoNotAssigned, operation, 0, OwnReason(kIoNotAssigned));
        return false;
    }
    if (mode_ != Mode::kClosed) CloseDescriptor();
    return !Failed();
}

void TextFile::Create() {
    if (!ReadyToOpen(Operation::kCreate)) return;
    readLimit_ = UINT64_MAX;
    const auto open = [this]() -> FileLock::Opened {
        // Not cut by the open: only a regular file is, and only once it is ours.
        const int fd =
            fs().Open(name_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                      kNormalAttributes);
        if (fd < 0) {
            RefuseOpen(Operation::kCreate, errno);
            return {};
        }
        if (!CheckOpened(fd, Operation::kCreate)) return {};
        return {fd, openedDevice_, openedInode_};
    };
    const int fd = lock_.OpenToWrite(fs(), name_.c_str(), open, lockedElsewhere_);
    if (fd < 0) return;
    if (!lockedElsewhere_ && fs().Truncate(fd) < 0) {
        const int error = errno;
        fs().Close(fd);
        FailFromErrno(Operation::kCreate, error);
        return;
    }
    Adopt(fd, Mode::kWriting);
}

void TextFile::OpenForReading() {
    if (!ReadyToOpen(Operation::kOpen)) return;
    // Without waiting: a FIFO would block the open until a writer came.
    const int fd = fs().Open(name_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        FailFromErrno(Operation::kOpen, errno);
        return;
    }
    if (!CheckOpened(fd, Operation::kOpen)) return;
    Adopt(fd, Mode::kReading);
    lock_.OpenedForReading(fs(), fd);
}

// A create refused for a name that is a link, a FIFO, a device or a directory
// is "not a regular file", whatever the open said on the way (ELOOP for a
// link it would not follow, ENXIO for a FIFO that nobody reads).
void TextFile::RefuseOpen(Operation operation, int error) {
    struct stat status {};
    if (fs().LinkStatus(name_.c_str(), status) == 0 && !S_ISREG(status.st_mode)) {
        Fail(kIoAccessDenied, operation, 0, kNotRegular);
        return;
    }
    FailFromErrno(operation, error);
}

bool TextFile::CheckOpened(int fd, Operation operation) {
    struct stat status {};
    if (fs().Status(fd, status) < 0) {
        const int error = errno;
        fs().Close(fd);
        FailFromErrno(operation, error);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        fs().Close(fd);
        Fail(kIoAccessDenied, operation, 0, kNotRegular);
        return false;
    }
    openedDevice_ = status.st_dev;
    openedInode_ = status.st_ino;
    openedSize_ = static_cast<uint64_t>(status.st_size);
    // A second name of someone else's file, planted at the record's: writing
    // it would change that file.
    if (operation == Operation::kCreate && status.st_nlink > 1) {
        fs().Close(fd);
        Fail(kIoAccessDenied, operation, 0, kOtherLinks);
        return false;
    }
    return true;
}

void TextFile::Adopt(int fd, Mode mode) {
    fd_ = fd;
    mode_ = mode;
    bufferPos_ = 0;
    bufferEnd_ = 0;
    readSoFar_ = 0;
}

void TextFile::Write(std::string_view bytes) {
    if (Failed()) return;
    if (mode_ != Mode::kWriting) {
        const uint16_t error = mode_ == Mode::kClosed ? kIoNotOpen : kIoNotOpenForOutput;
        Fail(error, Operation::kWrite, 0, OwnReason(error));
        return;
    }
    if (lockedElsewhere_) return;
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
        FailFromErrno(Operation::kWrite, errno);
    } else if (static_cast<std::size_t>(put) != size) {
        Fail(kIoDiskWrite, Operation::kWrite, 0, OwnReason(kIoDiskWrite));
    }
}

void TextFile::Close() {
    if (Failed()) return;
    if (mode_ == Mode::kClosed) {
        Fail(kIoNotOpen, Operation::kClose, 0, OwnReason(kIoNotOpen));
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
        const int error = errno;
        Fail(IoErrorFromErrno(error, writing ? IoDirection::kWriting : IoDirection::kReading),
             Operation::kClose, error, nullptr);
    }
}

void TextFile::Erase() {
    if (Failed()) return;
    if (!bound_) {
        Fail(kIoNotAssigned, Operation::kDelete, 0, OwnReason(kIoNotAssigned));
        return;
    }
    if (lockedElsewhere_) return;
    if (lock_.HeldByAnother(fs(), name_.c_str())) {
        keptInUse_ = true;
        return;
    }
    if (fs().Unlink(name_.c_str()) < 0) FailFromErrno(Operation::kDelete, errno);
}

bool TextFile::PeekAfterRefill(uint8_t& byte) {
    if (Failed()) return false;
    if (mode_ != Mode::kReading) {
        const uint16_t error = mode_ == Mode::kClosed ? kIoNotOpen : kIoNotOpenForInput;
        Fail(error, Operation::kRead, 0, OwnReason(error));
        return false;
    }
    bufferPos_ = 0;
    bufferEnd_ = 0;
    // Where reading ends, the end of the file: what came after is not read.
    const uint64_t left = readLimit_ - readSoFar_;
    if (left == 0) return false;
    if (watch_ != nullptr) watch_->BeforeRead();
    const ssize_t got = fs().Read(
        fd_, buffer_, static_cast<std::size_t>(std::min<uint64_t>(left, kReadBufferSize)));
    if (got < 0) {
        FailFromErrno(Operation::kRead, errno);
        return false;
    }
    if (got == 0) return false;
    readSoFar_ += static_cast<uint64_t>(got);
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
    Fail(error, Operation::kRead, 0, OwnReason(error));
}

void TextFile::FailFromErrno(Operation operation, int systemError) {
    Fail(IoErrorFromErrno(systemError, RowOf(operation).direction), operation, systemError,
         nullptr);
}

void TextFile::Fail(uint16_t error, Operation operation, int systemError, const char* ownReason) {
    if (result_ != 0) return;
    result_ = error;
    failedOperation_ = operation;
    failedErrno_ = systemError;
    ownReason_ = ownReason;
}

uint16_t TextFile::TakeResult() {
    const uint16_t result = result_;
    result_ = 0;
    failedOperation_ = Operation::kNone;
    failedErrno_ = 0;
    ownReason_ = nullptr;
    return result;
}

std::string TextFile::Reason() const {
    if (result_ == 0) return {};
    return ownReason_ != nullptr ? ownReason_ : std::strerror(failedErrno_);
}

std::string TextFile::Complaint() const {
    if (result_ == 0) return {};
    return std::string("cannot ") + RowOf(failedOperation_).verb + " '" + name_ + "': " + Reason();
}

}  // namespace devuva
