// The least a frame can cost here: a program that does nothing but what every
// frame of the saver must, until its input closes or says "q". The
// whole-process benchmark runs it on the same pseudo-terminal as the saver, as
// the floor beneath the saver's CPU time per frame.
//
//   devuva_pty_floor BYTES [wait|sleep]
//
// "wait" (the default) is the way a program that answers keys must wait: each
// frame it reads the monotonic clock, takes the deadline 100 ms on, writes
// BYTES to the terminal, then ppolls the terminal and a pipe (where a signal
// handler would write) until the clock says the deadline has come.
// "sleep" only sleeps 100 ms in a ppoll on the terminal and writes BYTES,
// which costs less and is printed beside it.
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int64_t kFrameNanos = 100'000'000;
constexpr int64_t kNanosPerSecond = 1'000'000'000;

int64_t MonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

// False when the input has closed or said "q".
bool KeepGoing() {
    char key = 0;
    return read(STDIN_FILENO, &key, 1) > 0 && key != 'q';
}

int Wait(const char* frame, std::size_t size) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    while (true) {
        const int64_t deadline = MonotonicNanos() + kFrameNanos;
        if (size > 0 && write(STDOUT_FILENO, frame, size) < 0) return 1;
        while (true) {
            const int64_t now = MonotonicNanos();
            if (now >= deadline) break;
            const int64_t left = deadline - now;
            const timespec timeout{static_cast<time_t>(left / kNanosPerSecond),
                                   static_cast<long>(left % kNanosPerSecond)};
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {pipeFds[0], POLLIN, 0}};
            if (ppoll(fds, 2, &timeout, nullptr) > 0 && (fds[0].revents & (POLLIN | POLLHUP)) &&
                !KeepGoing())
                return 0;
        }
    }
}

int Sleep(const char* frame, std::size_t size) {
    while (true) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const timespec frameTime{0, kFrameNanos};
        if (ppoll(&input, 1, &frameTime, nullptr) > 0 && !KeepGoing()) return 0;
        if (size > 0 && write(STDOUT_FILENO, frame, size) < 0) return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long bytes = argc > 1 ? std::atol(argv[1]) : 0;
    const bool sleeping = argc > 2 && std::strcmp(argv[2], "sleep") == 0;
    if (argc > 2 && !sleeping && std::strcmp(argv[2], "wait") != 0) return 2;
    static char frame[4096];
    std::memset(frame, 'x', sizeof frame);
    const std::size_t size = static_cast<std::size_t>(bytes < 0 ? 0 : bytes > 4096 ? 4096 : bytes);
    return sleeping ? Sleep(frame, size) : Wait(frame, size);
}
