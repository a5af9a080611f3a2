// The console's device on a real terminal. The screen is drawn by the frame
// writer where the terminal has room for it, only the cells that changed since
// the last frame shown; keys are read from standard input and decoded here;
// the waits are the one place where output is sent, input is taken and
// signals are acted on. Signals end the program by throwing the Ending they
// are from a wait: SIGINT a break raised, any other that ends a process by
// default (SIGTERM, SIGHUP, SIGUSR1, ...; signal_pipe.h) a signal; input
// that ends or fails the terminal gone. SIGWINCH, SIGTSTP and SIGCONT are
// survived with the screen drawn whole again. A device that fills the
// terminal gives the screen the terminal's size (each side at most 255): at
// the start and, after a resize, in the next wait, just before it draws; a
// terminal below 80x24 leaves the screen the size it has.
//
// Output never blocks the program: while the terminal takes nothing, a frame
// waits in its write, on the terminal, the keyboard and the signals together,
// so it still ends at once on a signal and gives the rest of the frame up for
// a break typed or a stop (the next frame is then drawn whole). A break
// cuts the frame's pause short, so that it is acted on at the next write.
// Show, which the console calls only on its way out, sends what the terminal
// takes without waiting: the restore that follows waits its second.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/device.h"
#include "keys/key_decoder.h"
#include "render/frame_writer.h"
#include "runtime/ending.h"
#include "terminal/fault_guard.h"
#include "terminal/monotonic_clock.h"
#include "terminal/signal_pipe.h"
#include "terminal/terminal_session.h"

namespace devuva {

class TerminalDevice : public Device {
  public:
    // Takes the terminal over; throws TerminalError if it cannot be used.
    // Destroying the device puts the terminal back. fill: the screen takes
    // the terminal's size.
    explicit TerminalDevice(bool fill = false);
    // Where GiveBack did not, an escaping exception's way out: without an
    // alternate screen the cursor is left where the last frame's stood.
    ~TerminalDevice() override { session_.Restore(writer_.CursorMove()); }
    // Gives the terminal back at the end of a run, before the ending's
    // farewell and complaint are written. Without an alternate screen the
    // screen stays: where the terminal still shows the last frame drawn, it is
    // first brought to the console's screen as the run left it, by one last
    // frame sent in the give-back's own wait of a second at most; a break's
    // "^C" that the console wrote is not written again (the farewell is
    // emptied); and the cursor is left where what comes next goes: the
    // console's cursor (screen is the console's) for an ending that writes
    // nothing; for one that writes a line, or has ended one with the "^C",
    // the start of a line at the terminal's own first column, on the row
    // below the console's cursor where that is not at the start of a line.
    void GiveBack(const Screen& screen, ProgramEnd& end);
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    void Show(const Screen& screen) override;
    void Poll(Keyboard& keyboard) override;
    void WaitForInput(Screen& screen, Keyboard& keyboard) override;
    void Pause(Screen& screen, unsigned ms, Keyboard& keyboard) override;
    void PauseUntilInput(Screen& screen, unsigned ms, Keyboard& keyboard) override;
    void FitScreen(Screen& screen) override;
    void Bell() override { bellPending_ = true; }
    void SetCursorShape(uint8_t start, uint8_t end) override;
    TimeOfDay Now() override;

  private:
    // A way of waiting, by what ends it: a key that comes, the deadline (or
    // a break requested), or one look without sleeping.
    struct WayOfWaiting {
        bool onKeys;
        bool atDeadline;
        bool once;
    };
    static constexpr WayOfWaiting kLook{false, false, true};
    static constexpr WayOfWaiting kForKeys{true, false, false};
    static constexpr WayOfWaiting kPause{false, true, false};
    static constexpr WayOfWaiting kPauseForKeys{true, true, false};
    // What one sleep found.
    struct Woken {
        bool quiet = false;  // it slept its whole time, and nothing was waiting
        bool keys = false;   // keys were read
    };
    // What the signals that came ask for, beyond an ending, which is thrown
    // as soon as it is seen.
    struct SignalsToAct {
        bool stop = false;
        bool resume = false;
        bool redraw = false;
    };

    // Takes input and signals until the way of waiting ends; a screen given
    // is drawn again after a resize or a resume.
    void Wait(Screen* screen, Keyboard& keyboard, WayOfWaiting way, Nanos deadline);
    // What every round of a wait does first: the stop, resume or resize met
    // while a frame was sent acted on, a lone Esc timed out, the keys decoded
    // delivered (keys: whether any were). Returns the time it looked.
    Nanos CatchUp(Screen* screen, Keyboard& keyboard, bool& keys);
    // The earlier of wake and the time a lone Esc counts.
    Nanos EscapeOrBefore(Nanos wake) const;
    // One ppoll on the keyboard and the signal pipe until `until` (kForever:
    // no limit), then the signals and the keys it found acted on; a quiet
    // sleep leaves the keyboard looked at as of wake.
    Woken SleepOnce(Screen* screen, Keyboard& keyboard, Nanos until, Nanos wake, Nanos now);
    // Draws the screen, at the terminal's size where that changed, and waits
    // on it as way says.
    void DrawAndWait(Screen& screen, Keyboard& keyboard, WayOfWaiting way, Nanos deadline);
    // Draws the screen, waiting while the terminal takes nothing, until
    // deadline; the keys that come meanwhile go to keyboard, if there is one.
    void Draw(const Screen& screen, Keyboard* keyboard, Nanos deadline);
    void Send(std::string_view bytes, Keyboard* keyboard, Nanos deadline);
    bool ReadInput(Keyboard& keyboard);
    bool Deliver(Keyboard& keyboard);
    // Drains the signal pipe; an ending signal ends the program here.
    void TakeSignals();
    void ActOnSignals(Screen* screen, Keyboard& keyboard);

    // Order matters: the signals are caught before the terminal is taken,
    // and the terminal is given back before they are let go.
    SignalPipe signals_;
    TerminalSession session_;
    FaultGuard faultGuard_;
    KeyDecoder decoder_;
    // The console's keyboard, as the last wait was given it: a Show outside a
    // wait takes the keys that come while it waits on the terminal into it.
    Keyboard* keyboard_ = nullptr;
    SignalsToAct toAct_;
    // When a wait last found nothing to take, just as it ended.
    Nanos quietAt_ = -kNanosPerSecond;
    bool bellPending_ = false;
    bool cursorVisible_ = true;
    bool fill_;
    // The terminal's size changed since the screen last took it.
    bool fitPending_ = false;
    // Last: what an 80x25 screen leaves of its tables untouched is the end of
    // the device.
    FrameWriter writer_;
};

}  // namespace devuva
