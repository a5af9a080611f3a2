// The last line of defence for the terminal: should the program die of a
// fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, or SIGQUIT from outside),
// the handler puts the terminal's modes back and sends the strings that leave
// the alternate screen and show the cursor, then lets the signal end the
// process as it would have. Only async-signal-safe calls run in the handler;
// everything it sends is prepared when the guard is armed.
#pragma once

#include <termios.h>

#include <csignal>
#include <iterator>

namespace devuva {

class FaultGuard {
  public:
    // Arms the guard with the modes to put back; the terminfo entry in force
    // gives the strings (setupterm or newterm must have run).
    explicit FaultGuard(const termios* original);
    // Puts the handlers that were there before back.
    ~FaultGuard();
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;

  private:
    static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
    struct sigaction saved_[std::size(kSignals)] = {};
    bool installed_[std::size(kSignals)] = {};
};

}  // namespace devuva
