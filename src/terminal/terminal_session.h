// The program's hold on the real terminal: its terminfo capabilities, its
// modes and its screen. Constructing it reads the capabilities (refusing,
// before anything is changed, a terminal it cannot draw on) and takes the
// terminal over: the program's input modes and the alternate screen where
// there is one. Destroying it gives the terminal back, so every ending, an
// escaping exception included, leaves it the same way: the terminal's own
// colours, the cursor shown, the modes as they were and the keys the program
// did not take discarded; with an alternate screen the screen cleared and
// the alternate screen left, without one the screen as the program left it.
#pragma once

#include <termios.h>

#include <string_view>

#include "render/terminal_capabilities.h"
#include "terminal/terminal_error.h"
#include "terminal/terminal_output.h"

namespace devuva {

class TerminalSession {
  public:
    TerminalSession();
    ~TerminalSession() { Restore(); }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // The modes the terminal had before; null when it had none to read.
    const termios* OriginalModes() const { return haveOriginal_ ? &original_ : nullptr; }
    const TerminalCapabilities& Capabilities() const { return caps_; }
    // The terminal's size now.
    TerminalSize Size() const;
    // The terminal for output, written without ever blocking.
    const TerminalOutput& Output() const { return output_; }
    // Hands the terminal back for a while (suspend): its own modes and screen.
    // The frame writer must draw whole afterwards. cursorAt: the move to the
    // console's cursor, where a terminal without an alternate screen is left;
    // lastFrame: the frame that brings it to the console's screen first, sent
    // in the same wait.
    void Leave(std::string_view cursorAt = {}, std::string_view lastFrame = {});
    // Takes it over again after Leave, or after being stopped and continued
    // (whoever ran meanwhile may have changed the modes); the frame writer
    // must draw whole.
    void Resume() { Take(); }
    // Puts the terminal back for good, as Leave does. Safe to call more than
    // once.
    void Restore(std::string_view cursorAt = {}, std::string_view lastFrame = {});

  private:
    void Take();
    void SetProgramModes();
    // A terminal that takes nothing is waited for a second at most.
    void SendWithinASecond(std::string_view bytes) const { output_.Send(bytes, kNanosPerSecond); }

    TerminalCapabilities caps_;
    termios original_{};
    bool haveOriginal_ = false;
    bool taken_ = false;
    TerminalOutput output_;
};

}  // namespace devuva
