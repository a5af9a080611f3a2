#include "terminal/fault_guard.h"

#include <unistd.h>

#include <cstring>

namespace devuva {

namespace {

termios gModes{};
int gOutputFd = -1;
bool gHaveModes = false;
char gRestore[128] = {};
std::size_t gRestoreLength = 0;

void Add(std::string_view text) {
    if (gRestoreLength + text.size() > sizeof gRestore) return;
    std::memcpy(gRestore + gRestoreLength, text.data(), text.size());
    gRestoreLength += text.size();
}

void OnFault(int signo) {
    if (gRestoreLength != 0 && write(gOutputFd, gRestore, gRestoreLength) < 0) {
    }
    tcflush(STDIN_FILENO, TCIFLUSH);
    if (gHaveModes) tcsetattr(STDIN_FILENO, TCSANOW, &gModes);
    // The handler was installed to run once: the signal, raised again, ends
    // the process (with a core where it would have made one) once it returns.
    raise(signo);
}

}  // namespace

FaultGuard::FaultGuard(const termios* original, const TerminalCapabilities& caps, int outputFd) {
    gOutputFd = outputFd;
    gHaveModes = original != nullptr;
    if (original != nullptr) gModes = *original;
    gRestoreLength = 0;
    Add(caps.GiveBack());
    handlers_.Install({SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}, OnFault, SA_RESETHAND);
}

}  // namespace devuva
