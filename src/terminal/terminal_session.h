// The program's hold on the real terminal: the ncurses screen (taking the
// terminal and giving it back; frames are the painter's),
// the terminal's input modes, and the signals that reach the program through
// a self-pipe. Constructing it takes the terminal over; destroying it puts
// everything back as it was (modes, attributes, cursor, alternate screen,
// signal handlers), so every ending, an escaping exception included,
// restores the terminal.
#pragma once

#include <termios.h>

#include <csignal>
#include <iterator>
#include <stdexcept>

struct screen;  // ncurses' own screen, kept out of this header

namespace devuva {

// The terminal cannot be used; the message is one line for the user.
struct TerminalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Catches SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP and SIGCONT, each as one
// byte (its number) on a pipe that the waits poll.
class SignalPipe {
  public:
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    int ReadFd() const { return fds_[0]; }
    // The next signal that came, or 0 when none is waiting.
    int Take();
    // Stops the process as SIGTSTP would have, returning once it is continued.
    void StopProcess();

  private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};
    int fds_[2] = {-1, -1};
    struct sigaction saved_[std::size(kSignals)] = {};
    bool installed_[std::size(kSignals)] = {};
};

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
    // Hands the terminal back for a while (suspend): shell modes, normal screen.
    void Leave();
    // Takes it over again after Leave or after being stopped and continued;
    // the terminal is cleared, and the painter must draw whole.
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
};

}  // namespace devuva
