// The program's hold on the real terminal: the ncurses screen (taking the
// terminal and giving it back; frames are the frame writer's) and the terminal's
// input modes. Constructing it takes the terminal over; destroying it puts
// everything back as it was (modes, attributes, cursor, alternate screen),
// so every ending, an escaping exception included, restores the terminal.
#pragma once

#include <termios.h>

#include <string_view>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_error.h"

struct screen;  // ncurses' own screen, kept out of this header

namespace devuva {

class TerminalSession {
  public:
    TerminalSession();
    ~TerminalSession() { Restore(); }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // The modes the terminal had before; null when it had none to read.
    const termios* OriginalModes() const { return haveOriginal_ ? &original_ : nullptr; }
    // True when the locale writes UTF-8, so glyphs can be sent as they are.
    bool Utf8() const { return utf8_; }
    const TerminalCapabilities& Capabilities() const { return caps_; }
    // The terminal's size now.
    TerminalSize Size() const;
    // Writes bytes to the terminal.
    void Send(std::string_view bytes) const;
    // Hands the terminal back for a while (suspend): shell modes, normal screen.
    void Leave();
    // Takes it over again after Leave or after being stopped and continued;
    // the terminal is cleared, and the frame writer must draw whole.
    void Resume();
    // Tells ncurses the terminal's new size (SIGWINCH).
    void Resize();
    // Puts the terminal back for good. Safe to call more than once.
    void Restore();

  private:
    void SetProgramModes();
    void TakeScreen();

    ::screen* screen_ = nullptr;
    termios original_{};
    bool haveOriginal_ = false;
    bool utf8_ = false;
    TerminalCapabilities caps_;
};

}  // namespace devuva
