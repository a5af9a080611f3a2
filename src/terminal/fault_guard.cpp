/*
 * Gives the terminal back or removes a file when a fault signal arrives. The handler receives only
 * the signal's number, so the constructors put what it needs in variables shared by the whole
 * process before they arm it; a second guard would overwrite them. The destructor takes the
 * handlers away before it clears what they act on.
 */
#include "terminal/fault_guard.h"

#include <unistd.h>

#include <cstring>

namespace devuva {

namespace {

bool gTerminal = false;
termios gModes{};
int gOutputFd = -1;
bool gHaveModes = false;
char gRestore[128] = {};
std::size_t gRestoreLength = 0;
const char* gRemove = nullptr;

void Add(std::string_view text) {
    // A text that does not fit is left out whole, so that no cut escape sequence is sent.
    if (gRestoreLength + text.size() > sizeof gRestore) return;
    std::memcpy(gRestore + gRestoreLength, text.data(), text.size());
    gRestoreLength += text.size();
}

void OnFault(int signo) {
    if (gTerminal) {
        if (gRestoreLength != 0 && write(gOutputFd, gRestore, gRestoreLength) < 0) {
        }
        tcflush(STDIN_FILENO, TCIFLUSH);
        // TCSANOW does not wait for pending output, which could hold up the dying process.
        if (gHaveModes) tcsetattr(STDIN_FILENO, TCSANOW, &gModes);
    }
    if (gRemove != nullptr) unlink(gRemove);
    // The handler was installed to run once: the signal, raised again, ends
    // the process (with a core where it would have made one) once it returns.
    raise(signo);
}

}  // namespace

FaultGuard::FaultGuard(const termios* original, const TerminalCapabilities& caps, int outputFd) {
    gTerminal = true;
    gOutputFd = outputFd;
    gHaveModes = original != nullptr;
    if (original != nullptr) gModes = *original;
    gRestoreLength = 0;
    Add(caps.GiveBack());
    Arm();
}

FaultGuard::FaultGuard(const std::string& removeOnFault) {
    gTerminal = false;
    gRemove = removeOnFault.c_str();
    Arm();
}

FaultGuard::~FaultGuard() {
    handlers_.Restore();
    gTerminal = false;
    gRemove = nullptr;
}

void FaultGuard::Arm() {
    for (const int signo : kFaultSignals)
        handlers_.InstallUnlessIgnored(signo, OnFault, SA_RESETHAND);
}

}  // namespace devuva
