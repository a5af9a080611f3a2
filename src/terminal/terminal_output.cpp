/*
 * The constructor settles once which descriptor is written to, and the destructor undoes just that
 * choice. WriteNow pushes bytes until the descriptor is full; Send repeats it, sleeping in ppoll
 * between tries until its deadline. One timeout shortens the later Sends of every object in the
 * process.
 */
#include "terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace devuva {

namespace {

bool gGaveUpWaiting = false;

}  // namespace

TerminalOutput::TerminalOutput(int fd) : fd_(fd) {
    if (!isatty(fd)) return;
    struct stat given {};
    struct stat again {};
    const char* name = fstat(fd, &given) == 0 ? ttyname(fd) : nullptr;
    if (name != nullptr) {
        const int own = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // The same terminal, not another one that took its name.
        if (own >= 0 && fstat(own, &again) == 0 && again.st_rdev == given.st_rdev) {
            fd_ = own;
            own_ = true;
            return;
        }
        if (own >= 0) close(own);
    }
    borrowedFlags_ = fcntl(fd, F_GETFL);
    // Set only once the flags have changed, so after a failure the destructor restores nothing.
    if (borrowedFlags_ >= 0 && fcntl(fd, F_SETFL, borrowedFlags_ | O_NONBLOCK) == 0) borrowed_ = fd;
}

TerminalOutput::~TerminalOutput() {
    if (own_) close(fd_);
    if (borrowed_ >= 0) fcntl(borrowed_, F_SETFL, borrowedFlags_);
}

bool TerminalOutput::WriteNow(std::string_view& bytes) const {
    while (!bytes.empty()) {
        const ssize_t sent = write(fd_, bytes.data(), bytes.size());
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno != EINTR) {
            // EAGAIN means full for now: true with bytes left over, so callers check both.
            return errno == EAGAIN;
        }
    }
    return true;
}

bool TerminalOutput::Send(std::string_view bytes, Nanos within) const {
    // After a timeout the deadline is already now: what fits at once is written, the rest fails.
    const Nanos deadline = MonotonicNanos() + (gGaveUpWaiting ? 0 : within);
    while (WriteNow(bytes) && !bytes.empty()) {
        const Nanos now = MonotonicNanos();
        if (now >= deadline) {
            gGaveUpWaiting = true;
            return false;
        }
        pollfd out{fd_, POLLOUT, 0};
        const timespec left = TimeLeft(deadline, now);
        // An interrupted sleep retries against the same deadline, so signals cannot stretch it.
        if (ppoll(&out, 1, &left, nullptr) < 0 && errno != EINTR) return false;
    }
    return bytes.empty();
}

}  // namespace devuva
