// The last line of defence for the terminal and a cast: should the program
// die of a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS or
// SIGABRT), the handler gives the terminal back as
// every ending does (its own colours, the cursor shown, the alternate screen
// cleared and left, untaken keys discarded, the modes as they were), or removes
// the cast's unfinished file, then lets the signal end the process as it
// would have. A fault signal that is ignored when the guard is armed stays
// ignored. Only async-signal-safe calls run in the handler; everything it
// sends is prepared when the guard is armed.
#pragma once

#include <termios.h>

#include <string>

#include "render/terminal_capabilities.h"
#include "terminal/signal_handlers.h"

namespace devuva {

class FaultGuard {
  public:
    // Arms the guard with the modes and the terminal's strings to put back,
    // sent to outputFd (which never blocks). Going, it puts the handlers that
    // were there before back.
    FaultGuard(const termios* original, const TerminalCapabilities& caps, int outputFd);
    // Arms the guard for a run with no terminal, whose file at path (held,
    // not copied: it must stay as it is while the guard lives) is removed.
    explicit FaultGuard(const std::string& removeOnFault);
    ~FaultGuard();
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;

  private:
    void Arm();

    SignalHandlers handlers_;
};

}  // namespace devuva
