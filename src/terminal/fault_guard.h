// The last line of defence for the terminal: should the program die of a
// fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, or SIGQUIT from outside),
// the handler gives the terminal back as every ending does (the screen
// cleared, the cursor shown, the alternate screen left, untaken keys
// discarded, the modes as they were), then lets the signal end the process
// as it would have. Only async-signal-safe calls run in the handler;
// everything it sends is prepared when the guard is armed.
#pragma once

#include <termios.h>

#include "render/terminal_capabilities.h"
#include "terminal/signal_handlers.h"

namespace devuva {

class FaultGuard {
  public:
    // Arms the guard with the modes and the terminal's strings to put back,
    // sent to outputFd (which never blocks). Going, it puts the handlers that
    // were there before back.
    FaultGuard(const termios* original, const TerminalCapabilities& caps, int outputFd);

  private:
    SignalHandlers handlers_;
};

}  // namespace devuva
