// Time in the waits is CLOCK_MONOTONIC, so a pause ends at its deadline
// however often input or a signal wakes it in between; the key decoder is
// told the same clock, in milliseconds.
#include "terminal/terminal_device.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "runtime/ending.h"

namespace devuva {

namespace {

constexpr long kNanosPerSecond = 1'000'000'000;

timespec MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

uint64_t ToMs(const timespec& t) {
    return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1'000'000u;
}

timespec AddMs(timespec t, uint64_t ms) {
    t.tv_sec += static_cast<time_t>(ms / 1000u);
    t.tv_nsec += static_cast<long>(ms % 1000u) * 1'000'000;
    if (t.tv_nsec >= kNanosPerSecond) {
        t.tv_nsec -= kNanosPerSecond;
        ++t.tv_sec;
    }
    return t;
}

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timespec Minus(const timespec& later, const timespec& earlier) {
    timespec d{later.tv_sec - earlier.tv_sec, later.tv_nsec - earlier.tv_nsec};
    if (d.tv_nsec < 0) {
        d.tv_nsec += kNanosPerSecond;
        --d.tv_sec;
    }
    return d;
}

[[noreturn]] void EndBySignal(int signo) {
    if (signo == SIGINT) throw Ending::Break(Ending::Cause::kBreakRaised);
    throw Ending::BySignal(signo);
}

[[noreturn]] void EndAsTerminalGone() {
    throw Ending::TerminalGone();
}

}  // namespace

TerminalDevice::TerminalDevice()
    : faultGuard_(session_.OriginalModes(), session_.Capabilities()),
      writer_(session_.Capabilities(), session_.Size()),
      // The session has set the locale by now.
      decoder_(nl_langinfo(CODESET)) {}

void TerminalDevice::Show(const Screen& screen) {
    session_.Send(writer_.Frame(screen, cursorVisible_, bellPending_));
    bellPending_ = false;
}

void TerminalDevice::SetCursorShape(uint8_t start, uint8_t /*end*/) {
    cursorVisible_ = (start & 0x20) == 0;
}

TimeOfDay TerminalDevice::Now() {
    return LocalTimeOfDay();
}

void TerminalDevice::Poll(Keyboard& keyboard) {
    Wait(nullptr, keyboard, Until::kNothingWaits, MonotonicNow());
}

void TerminalDevice::WaitForInput(const Screen& screen, Keyboard& keyboard) {
    Show(screen);
    Wait(&screen, keyboard, Until::kInput, MonotonicNow());
}

void TerminalDevice::Pause(const Screen& screen, unsigned ms, Keyboard& keyboard) {
    // The deadline is taken before drawing, so the time spent sending the
    // frame is part of the pause and the pace stays even.
    const timespec deadline = AddMs(MonotonicNow(), ms);
    Show(screen);
    Wait(&screen, keyboard, Until::kDeadline, deadline);
}

bool TerminalDevice::Deliver(Keyboard& keyboard) {
    bool any = false;
    KeyEvent event;
    while (decoder_.Next(event)) {
        if (event.isBreak) {
            keyboard.RequestBreak();
        } else {
            keyboard.Push(event.key);
        }
        any = true;
    }
    return any;
}

bool TerminalDevice::ReadInput(Keyboard& keyboard) {
    unsigned char bytes[512];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    // The terminal has gone: the program ends as if it had been hung up on.
    if (got <= 0) EndAsTerminalGone();
    const uint64_t nowMs = ToMs(MonotonicNow());
    bool any = false;
    for (ssize_t i = 0; i < got; ++i) {
        decoder_.Feed(bytes[i], nowMs);
        any = Deliver(keyboard) || any;
    }
    return any;
}

void TerminalDevice::ActOnSignals(const Screen* screen) {
    bool redraw = false;
    int endingSignal = 0;
    for (int signo = signals_.Take(); signo != 0; signo = signals_.Take()) {
        switch (signo) {
            case SIGINT:
            case SIGTERM:
            case SIGHUP:
                if (endingSignal == 0) endingSignal = signo;
                break;
            case SIGTSTP:
                session_.Leave();
                signals_.StopProcess();
                session_.Resume();
                redraw = true;
                break;
            case SIGCONT:
                // Whoever ran while the program was stopped may have changed
                // the modes and the screen.
                session_.Resume();
                redraw = true;
                break;
            case SIGWINCH:
                redraw = true;
                break;
            default:
                break;
        }
    }
    if (endingSignal != 0) EndBySignal(endingSignal);
    if (!redraw) return;
    writer_.Resize(session_.Size());
    if (screen != nullptr) Show(*screen);
}

void TerminalDevice::Wait(const Screen* screen, Keyboard& keyboard, Until until,
                          const timespec& deadline) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.ReadFd(), POLLIN, 0}};
    while (true) {
        const timespec now = MonotonicNow();
        decoder_.Timeout(ToMs(now));
        const bool gotInput = Deliver(keyboard);
        if (until == Until::kInput && gotInput) return;
        if (until == Until::kDeadline && !Before(now, deadline)) return;

        // Sleep to the deadline, or to when a lone Esc counts, whichever is
        // first; a wait for input has no deadline of its own.
        timespec wake = deadline;
        bool bounded = until != Until::kInput;
        if (const auto escape = decoder_.Deadline()) {
            const timespec escapeAt{static_cast<time_t>(*escape / 1000u),
                                    static_cast<long>(*escape % 1000u) * 1'000'000};
            if (!bounded || Before(escapeAt, wake)) wake = escapeAt;
            bounded = true;
        }
        timespec timeout{0, 0};
        if (bounded && Before(now, wake)) timeout = Minus(wake, now);
        if (until == Until::kNothingWaits) timeout = {0, 0};

        const int ready =
            ppoll(fds, 2, bounded || until == Until::kNothingWaits ? &timeout : nullptr, nullptr);
        if (ready < 0 && errno != EINTR) EndAsTerminalGone();
        if (ready > 0 && (fds[1].revents & POLLIN)) ActOnSignals(screen);
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (ReadInput(keyboard) && until == Until::kInput) return;
        }
        if (until == Until::kNothingWaits) {
            // Signals may be in the pipe before poll has seen them.
            ActOnSignals(screen);
            return;
        }
    }
}

}  // namespace devuva
