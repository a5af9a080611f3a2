// A frame without input costs one write to the terminal and one wait: the
// write that does not block, then ppoll on the keyboard and the signal pipe
// until the pause's deadline. What the frame loop asks in between (is a key
// waiting?) is answered without a system call when the wait that just ended
// found nothing and no signal has come since. The key decoder is told the
// monotonic clock, in milliseconds.
#include "terminal/terminal_device.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "runtime/ending.h"

namespace devuva {

namespace {

// How long after a quiet wait the keyboard still counts as looked at.
constexpr Nanos kStillQuiet = kNanosPerMs;
constexpr Nanos kForever = INT64_MAX;

uint64_t ToMs(Nanos t) {
    return static_cast<uint64_t>(t / kNanosPerMs);
}

// The deadline of a pause, taken before its frame is drawn, so the time spent
// sending the frame is part of the pause and the pace stays even.
Nanos PauseEnd(unsigned ms) {
    return MonotonicNanos() + static_cast<Nanos>(ms) * kNanosPerMs;
}

[[noreturn]] void EndAsTerminalGone() {
    throw Ending::TerminalGone();
}

}  // namespace

TerminalDevice::TerminalDevice(bool fill)
    : faultGuard_(session_.OriginalModes(), session_.Capabilities(), session_.Output().Fd()),
      // The session has set the locale by now.
      decoder_(nl_langinfo(CODESET)),
      fill_(fill),
      writer_(session_.Capabilities(), session_.Size()) {}

void TerminalDevice::GiveBack(const Screen& screen, ProgramEnd& end) {
    const bool kept = !session_.Capabilities().HasAlternateScreen();
    // The screen the terminal keeps is the console's as the run left it, which
    // may have changed since the last wait drew it (a clear just before a
    // failure): the changes are sent, none where nothing changed. Where the
    // terminal does not show the last frame (none was drawn, or it was given
    // up, or the terminal was resized or handed to the shell since) it is
    // left as it is.
    std::string lastFrame;
    const bool spoilt = toAct_.stop || toAct_.resume || toAct_.redraw;
    if (kept && writer_.Valid() && !spoilt) {
        lastFrame = writer_.Frame(screen, cursorVisible_, bellPending_);
        bellPending_ = false;
    }
    const int column = screen.CursorColumn();
    const int row = screen.CursorRow();
    const bool lineFollows = !end.farewell.empty() || !end.complaint.empty();
    session_.Restore(
        lineFollows ? writer_.LineStartMove(column, row) : writer_.CursorMove(column, row),
        lastFrame);
    if (end.cause == Ending::Cause::kBreakTyped && kept) end.farewell.clear();
}

void TerminalDevice::FitScreen(Screen& screen) {
    fitPending_ = false;
    if (!fill_) return;
    const TerminalSize size = session_.Size();
    if (const auto fits = FillingScreen(size.columns, size.rows)) screen.Resize(*fits);
}

void TerminalDevice::Show(const Screen& screen) {
    Draw(screen, keyboard_, MonotonicNanos());
}

void TerminalDevice::Draw(const Screen& screen, Keyboard* keyboard, Nanos deadline) {
    const std::string_view frame = writer_.Frame(screen, cursorVisible_, bellPending_);
    bellPending_ = false;
    Send(frame, keyboard, deadline);
}

void TerminalDevice::SetCursorShape(uint8_t start, uint8_t /*end*/) {
    cursorVisible_ = CursorShown(start);
}

TimeOfDay TerminalDevice::Now() {
    return LocalTimeOfDay();
}

void TerminalDevice::Poll(Keyboard& keyboard) {
    keyboard_ = &keyboard;
    const Nanos now = MonotonicNanos();
    if (!SignalPipe::Pending() && now - quietAt_ < kStillQuiet) {
        decoder_.Timeout(ToMs(now));
        Deliver(keyboard);
        return;
    }
    Wait(nullptr, keyboard, kLook, now);
}

void TerminalDevice::WaitForInput(Screen& screen, Keyboard& keyboard) {
    DrawAndWait(screen, keyboard, kForKeys, kForever);
}

void TerminalDevice::Pause(Screen& screen, unsigned ms, Keyboard& keyboard) {
    DrawAndWait(screen, keyboard, kPause, PauseEnd(ms));
}

void TerminalDevice::PauseUntilInput(Screen& screen, unsigned ms, Keyboard& keyboard) {
    DrawAndWait(screen, keyboard, kPauseForKeys, PauseEnd(ms));
}

void TerminalDevice::DrawAndWait(Screen& screen, Keyboard& keyboard, WayOfWaiting way,
                                 Nanos deadline) {
    keyboard_ = &keyboard;
    if (fitPending_) FitScreen(screen);
    Draw(screen, &keyboard, kForever);
    Wait(&screen, keyboard, way, deadline);
}

void TerminalDevice::Send(std::string_view bytes, Keyboard* keyboard, Nanos deadline) {
    const TerminalOutput& out = session_.Output();
    // A terminal that will take nothing any more: the waits find out.
    while (out.WriteNow(bytes) && !bytes.empty()) {
        pollfd fds[3] = {
            {out.Fd(), POLLOUT, 0}, {signals_.ReadFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const Nanos now = MonotonicNanos();
        if (now >= deadline) break;
        const timespec left = TimeLeft(deadline, now);
        const int ready = ppoll(fds, keyboard != nullptr ? 3 : 2,
                                deadline == kForever ? nullptr : &left, nullptr);
        if (ready < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) TakeSignals();
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) ReadInput(*keyboard);
        if ((keyboard != nullptr && keyboard->BreakRequested()) || toAct_.stop) break;
        if (fds[0].revents & (POLLERR | POLLHUP)) break;
    }
    // The rest of the frame is given up; the terminal shows a part of it.
    if (!bytes.empty()) writer_.Invalidate();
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
    if (got <= 0) EndAsTerminalGone();
    const uint64_t nowMs = ToMs(MonotonicNanos());
    bool any = false;
    decoder_.StartRead();
    for (ssize_t i = 0; i < got; ++i) {
        decoder_.Feed(bytes[i], nowMs);
        any = Deliver(keyboard) || any;
    }
    return any;
}

void TerminalDevice::TakeSignals() {
    int endingSignal = 0;
    for (int signo = signals_.Take(); signo != 0; signo = signals_.Take()) {
        switch (WhatSignalAsks(signo)) {
            case SignalAsks::kEnd:
                if (endingSignal == 0) endingSignal = signo;
                break;
            case SignalAsks::kStop:
                toAct_.stop = true;
                break;
            case SignalAsks::kResume:
                toAct_.resume = true;
                break;
            case SignalAsks::kRedraw:
                toAct_.redraw = true;
                break;
        }
    }
    if (endingSignal == 0) return;
    SignalPipe::HoldEndings();
    throw Ending::Caught(endingSignal);
}

void TerminalDevice::ActOnSignals(Screen* screen, Keyboard& keyboard) {
    TakeSignals();
    const SignalsToAct act = toAct_;
    toAct_ = {};
    if (act.stop) {
        session_.Leave(writer_.CursorMove());
        SignalPipe::StopProcess();
        session_.Resume();
    } else if (act.resume) {
        // Whoever ran while the program was stopped may have changed the
        // modes and the screen.
        session_.Resume();
    }
    if (!act.stop && !act.resume && !act.redraw) return;
    writer_.Resize(session_.Size());
    // Outside a wait (a look for a key) the screen takes the size at the next one.
    fitPending_ = true;
    if (screen != nullptr) {
        FitScreen(*screen);
        Draw(*screen, &keyboard, kForever);
    }
}

Nanos TerminalDevice::CatchUp(Screen* screen, Keyboard& keyboard, bool& keys) {
    if (toAct_.stop || toAct_.resume || toAct_.redraw) ActOnSignals(screen, keyboard);
    const Nanos now = MonotonicNanos();
    decoder_.Timeout(ToMs(now));
    keys = Deliver(keyboard);
    return now;
}

Nanos TerminalDevice::EscapeOrBefore(Nanos wake) const {
    if (const auto escape = decoder_.Deadline())
        return std::min(wake, static_cast<Nanos>(*escape) * kNanosPerMs);
    return wake;
}

TerminalDevice::Woken TerminalDevice::SleepOnce(Screen* screen, Keyboard& keyboard, Nanos until,
                                                Nanos wake, Nanos now) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.ReadFd(), POLLIN, 0}};
    const timespec timeout = TimeLeft(until, now);
    const int ready = ppoll(fds, 2, until == kForever ? nullptr : &timeout, nullptr);
    if (ready < 0 && errno != EINTR) EndAsTerminalGone();
    Woken woken;
    if (ready == 0) {
        // ppoll sleeps its whole timeout: the pause is over without a look at
        // the clock, and nothing was waiting as it ended.
        quietAt_ = wake;
        woken.quiet = true;
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) ActOnSignals(screen, keyboard);
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
        woken.keys = ReadInput(keyboard);
    return woken;
}

void TerminalDevice::Wait(Screen* screen, Keyboard& keyboard, WayOfWaiting way, Nanos deadline) {
    while (true) {
        bool keys = false;
        const Nanos now = CatchUp(screen, keyboard, keys);
        if (way.onKeys && keys) return;
        // A break is acted on at the next write, which the pause must not keep
        // waiting.
        if (way.atDeadline && (now >= deadline || keyboard.BreakRequested())) return;
        // Sleep to the deadline, or to when a lone Esc counts, whichever is
        // first; a wait for keys alone has no deadline of its own, and a look
        // does not sleep.
        const Nanos wake = EscapeOrBefore(way.onKeys && !way.atDeadline ? kForever : deadline);
        const Woken woken = SleepOnce(screen, keyboard, way.once ? now : wake, wake, now);
        if (woken.quiet && way.atDeadline && wake == deadline) return;
        if (woken.keys && way.onKeys) return;
        if (way.once) {
            // Signals may be in the pipe before poll has seen them.
            if (SignalPipe::Pending()) ActOnSignals(screen, keyboard);
            return;
        }
    }
}

}  // namespace devuva
