// Input modes: no canonical line editing, no echo, no CR/NL translation and no
// flow control (Ctrl-S and Ctrl-Q are keys here), but ISIG stays on with the
// interrupt and quit characters switched off. So Ctrl-C arrives as byte 3,
// the console's own break request, while Ctrl-Z still suspends the program.
// The keypad's application mode is never switched on, and ncurses never
// reads the keyboard: the device reads standard input itself. ncurses only
// takes the terminal and gives it back; the frame writer writes every frame.
#include "terminal/terminal_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace devuva {

TerminalSession::TerminalSession() {
    std::setlocale(LC_ALL, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    haveOriginal_ = tcgetattr(STDIN_FILENO, &original_) == 0;

    const char* term = std::getenv("TERM");
    caps_ = LoadCapabilities(term, STDOUT_FILENO, utf8_);
    screen_ = newterm(term, stdout, stdin);
    if (screen_ == nullptr)
        throw TerminalError(std::string("cannot start ncurses on TERM=") + term);
    set_term(screen_);
    cbreak();
    noecho();
    nonl();
    typeahead(-1);  // pending input must not cut a refresh short
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    // No insert or delete line: the moving item makes rows look shifted, and
    // ncurses would scroll them into place at more bytes than redrawing.
    idlok(stdscr, FALSE);
    SetProgramModes();
    TakeScreen();
}

// ncurses enters the terminal (alternate screen and the rest of its start-up
// strings) and clears it. Its own window stays blank: the frame writer draws every
// frame, and nothing ncurses sends later can cover one.
void TerminalSession::TakeScreen() {
    clearok(curscr, TRUE);
    refresh();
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
    // ncurses puts these modes back itself whenever it takes the terminal again.
    def_prog_mode();
}

TerminalSize TerminalSession::Size() const {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_col, size.ws_row};
    return caps_.size;
}

void TerminalSession::Send(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t sent = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (sent < 0) {
            if (errno == EINTR) continue;
            // Nothing reads the terminal any more; the waits find out.
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void TerminalSession::Leave() {
    if (screen_ == nullptr) return;
    curs_set(1);
    endwin();
    if (haveOriginal_) tcsetattr(STDIN_FILENO, TCSANOW, &original_);
    std::fflush(stdout);
}

void TerminalSession::Resume() {
    if (screen_ == nullptr) return;
    reset_prog_mode();
    TakeScreen();
}

void TerminalSession::Resize() {
    if (screen_ == nullptr) return;
    // Only so that leaving moves the cursor to the terminal's real last line.
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
}

void TerminalSession::Restore() {
    if (screen_ != nullptr) {
        curs_set(1);
        attrset(A_NORMAL);
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
    }
    if (haveOriginal_) tcsetattr(STDIN_FILENO, TCSANOW, &original_);
    std::fflush(stdout);
}

}  // namespace devuva
