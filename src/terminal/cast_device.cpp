// The terminfo entry is named, never taken from TERM, and read from the
// terminal library's own directories, never the user's, so the same run
// gives the same cast on every machine; the size is the screen's
// whatever the entry says. Glyphs are UTF-8 whatever the
// locale: the cast says what its terminal is, the locale of the machine that
// writes it does not matter.
#include "terminal/cast_device.h"

#include <string>

#include "runtime/ending.h"
#include "terminal/load_capabilities.h"

namespace devuva {

CastDevice::CastDevice(AsciicastFile& cast, uint64_t frames, ScreenSize size)
    : cast_(cast),
      frames_(frames),
      size_(size),
      time_(LocalTimeOfDay()),
      caps_(LoadCapabilities(kTerm, -1, true, EntrySearch::kInstalled)),
      writer_(caps_, {size.columns, size.rows}),
      faultGuard_(cast.Temporary()) {}

void CastDevice::SetCursorShape(uint8_t start, uint8_t /*end*/) {
    cursorVisible_ = CursorShown(start);
}

void CastDevice::ShowFrame(const Screen& screen, bool last) {
    const std::string_view frame = writer_.Frame(screen, cursorVisible_, bellPending_);
    bellPending_ = false;
    ++framesShown_;
    if (!last) {
        Write(frame);
        return;
    }
    // The player's terminal is left usable: its own colours, the cursor
    // shown, at the start of the last row. No cell changes.
    std::string bytes(frame);
    bytes += caps_.sgr0.View();
    bytes += caps_.cnorm.View();
    bytes += caps_.Format(caps_.cup, size_.rows - 1, 0).View();
    Write(bytes);
}

void CastDevice::Write(std::string_view bytes) {
    if (const uint16_t error = cast_.Output(nowMs_, bytes))
        throw Ending::CastFailed(error, cast_.Complaint());
}

void CastDevice::WaitForInput(Screen& screen, Keyboard& /*keyboard*/) {
    ShowFrame(screen, true);
    throw RunShown{};
}

void CastDevice::Pause(Screen& screen, unsigned ms, Keyboard& /*keyboard*/) {
    ShowFrame(screen, framesShown_ + 1 == frames_);
    nowMs_ += ms;
    if (framesShown_ == frames_) throw RunShown{};
    if (SignalPipe::Pending()) ActOnSignals();
}

void CastDevice::ActOnSignals() {
    for (int signo = signals_.Take(); signo != 0; signo = signals_.Take()) {
        switch (WhatSignalAsks(signo)) {
            case SignalAsks::kEnd:
                SignalPipe::HoldEndings();
                throw Ending::Caught(signo);
            case SignalAsks::kStop:
                SignalPipe::StopProcess();
                break;
            case SignalAsks::kResume:
            case SignalAsks::kRedraw:
                break;
        }
    }
}

}  // namespace devuva
