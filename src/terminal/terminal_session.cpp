// Input modes: no canonical line editing, no echo, no CR/NL translation and no
// flow control (Ctrl-S and Ctrl-Q are keys here), but ISIG stays on with the
// interrupt and quit characters switched off. So Ctrl-C arrives as byte 3,
// the console's own break request, while Ctrl-Z still suspends the program.
// The keypad's application mode is never switched on: the device reads and
// decodes standard input itself. Output modes stay as they were; the frame
// writer sends no line ends.
#include "terminal/terminal_session.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal/load_capabilities.h"

namespace devuva {

// The entry point has taken the user's locale before the terminal.
TerminalSession::TerminalSession() : output_(STDOUT_FILENO) {
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    caps_ = LoadCapabilities(std::getenv("TERM"), STDOUT_FILENO, utf8);
    haveOriginal_ = tcgetattr(STDIN_FILENO, &original_) == 0;
    Take();
}

TerminalSize TerminalSession::Size() const {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_col, size.ws_row};
    return caps_.size;
}

void TerminalSession::Take() {
    SetProgramModes();
    SendWithinASecond(caps_.enterScreen);
    taken_ = true;
}

void TerminalSession::Leave(std::string_view cursorAt, std::string_view lastFrame) {
    if (!taken_) return;
    taken_ = false;
    std::string bytes(lastFrame);
    bytes.append(caps_.GiveBack(cursorAt));
    SendWithinASecond(bytes);
    if (haveOriginal_) tcsetattr(STDIN_FILENO, TCSANOW, &original_);
}

void TerminalSession::Restore(std::string_view cursorAt, std::string_view lastFrame) {
    if (!taken_) return;
    // Keys typed at the saver are not the shell's.
    tcflush(STDIN_FILENO, TCIFLUSH);
    Leave(cursorAt, lastFrame);
}

void TerminalSession::SetProgramModes() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    modes.c_lflag |= ISIG;
    modes.c_cflag |= CS8;
    modes.c_cc[VINTR] = _POSIX_VDISABLE;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
    modes.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

}  // namespace devuva
