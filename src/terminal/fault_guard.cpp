#include "terminal/fault_guard.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstring>

namespace devuva {

namespace {

termios gModes{};
bool gHaveModes = false;
char gRestore[128] = {};
std::size_t gRestoreLength = 0;

void Add(const char* capability) {
    const char* text = tigetstr(capability);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
    const std::size_t length = std::strlen(text);
    if (gRestoreLength + length > sizeof gRestore) return;
    std::memcpy(gRestore + gRestoreLength, text, length);
    gRestoreLength += length;
}

void OnFault(int signo) {
    if (gRestoreLength != 0 && write(STDOUT_FILENO, gRestore, gRestoreLength) < 0) {
    }
    if (gHaveModes) tcsetattr(STDIN_FILENO, TCSANOW, &gModes);
    // The handler was installed to run once: the signal, raised again, ends
    // the process (with a core where it would have made one) once it returns.
    raise(signo);
}

}  // namespace

FaultGuard::FaultGuard(const termios* original) {
    gHaveModes = original != nullptr;
    if (original != nullptr) gModes = *original;
    gRestoreLength = 0;
    Add("sgr0");
    Add("cnorm");
    Add("rmcup");
    handlers_.Install({SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}, OnFault, SA_RESETHAND);
}

}  // namespace devuva
