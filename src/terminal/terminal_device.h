// The console's device on a real terminal. The screen is drawn at the
// terminal's top-left by the frame writer, only the cells that changed since
// the last frame shown; keys are read from standard input and decoded here;
// the waits are the one place where output is sent, input is taken and
// signals are acted on. Signals end the program by throwing the Ending they are from a
// wait: SIGINT a break raised, SIGTERM and SIGHUP a signal; input that ends
// or fails the terminal gone. SIGWINCH, SIGTSTP and SIGCONT are survived with
// the screen drawn whole again.
#pragma once

#include <cstdint>
#include <ctime>

#include "console/device.h"
#include "terminal/fault_guard.h"
#include "terminal/frame_writer.h"
#include "terminal/key_decoder.h"
#include "terminal/signal_pipe.h"
#include "terminal/terminal_session.h"

namespace devuva {

class TerminalDevice : public Device {
  public:
    // Takes the terminal over; throws TerminalError if it cannot be used.
    // Destroying the device puts the terminal back.
    TerminalDevice();
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    void Show(const Screen& screen) override;
    void Poll(Keyboard& keyboard) override;
    void WaitForInput(const Screen& screen, Keyboard& keyboard) override;
    void Pause(const Screen& screen, unsigned ms, Keyboard& keyboard) override;
    void Bell() override { bellPending_ = true; }
    void SetCursorShape(uint8_t start, uint8_t end) override;
    TimeOfDay Now() override;

  private:
    enum class Until { kNothingWaits, kInput, kDeadline };
    // Takes input and signals until the condition holds; a screen given is
    // drawn again after a resize or a resume.
    void Wait(const Screen* screen, Keyboard& keyboard, Until until, const timespec& deadline);
    bool ReadInput(Keyboard& keyboard);
    bool Deliver(Keyboard& keyboard);
    void ActOnSignals(const Screen* screen);

    // Order matters: the signals are caught before the terminal is taken,
    // and the terminal is given back before they are let go.
    SignalPipe signals_;
    TerminalSession session_;
    FaultGuard faultGuard_;
    FrameWriter writer_;
    KeyDecoder decoder_;
    bool bellPending_ = false;
    bool cursorVisible_ = true;
};

}  // namespace devuva
