#include "console/terminal_painter.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "console/cp437.h"

namespace devuva {

namespace {

constexpr std::array<int, 16> kDosToTerminal = {0, 4,  2,  6,  1, 5,  3,  7,
                                                8, 12, 10, 14, 9, 13, 11, 15};

constexpr char kNotice[] = "devuva needs a terminal of at least 80x25";

bool Fits() {
    return COLS >= Screen::kColumns && LINES >= Screen::kRows;
}

}  // namespace

TerminalPainter::TerminalPainter(bool utf8) : utf8_(utf8) {
    if (has_colors() && start_color() == OK) {
        // Pair 0 keeps the terminal's own colours for what lies outside the
        // 80x25 screen and for the notice.
        use_default_colors();
        // 16 colours need 128 pairs for every foreground on every background.
        if (COLORS >= 16 && COLOR_PAIRS > 16 * 8) {
            colours_ = 16;
        } else if (COLORS >= 8) {
            colours_ = 8;
        }
    }
}

void TerminalPainter::Invalidate() {
    valid_ = false;
    noticeShown_ = false;
    cursorState_ = -1;  // a suspend shows the cursor behind the painter's back
    clearok(curscr, TRUE);
}

void TerminalPainter::Resize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    werase(stdscr);
    Invalidate();
}

short TerminalPainter::PairFor(int foreground, int background) {
    short& pair = pairs_[static_cast<std::size_t>(foreground * 16 + background)];
    if (pair == 0 && nextPair_ < COLOR_PAIRS && nextPair_ < 32767) {
        // Pairs are made as combinations first show up: a terminal of 8
        // colours has 63 pairs to spare for 64 combinations, and a screen
        // rarely holds more than a few.
        if (init_pair(nextPair_, static_cast<short>(foreground), static_cast<short>(background)) ==
            OK)
            pair = nextPair_++;
    }
    return pair;
}

void TerminalPainter::SetCursorVisible(bool visible) {
    const int state = visible ? 1 : 0;
    if (state == cursorState_) return;
    curs_set(state);
    cursorState_ = state;
}

void TerminalPainter::PaintNotice() {
    if (noticeShown_) return;
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, kNotice, COLS);
    wrefresh(stdscr);
    SetCursorVisible(false);
    noticeShown_ = true;
    valid_ = false;
}

void TerminalPainter::Paint(const Screen& screen, bool cursorVisible) {
    if (!Fits()) {
        PaintNotice();
        return;
    }
    const int column = screen.CursorColumn();
    const int row = screen.CursorRow();
    if (valid_ && screen.Version() == version_ && column == cursorColumn_ && row == cursorRow_ &&
        (cursorVisible ? 1 : 0) == cursorState_)
        return;
    if (noticeShown_) {
        werase(stdscr);
        noticeShown_ = false;
    }

    for (int r = 1; r <= Screen::kRows; ++r) {
        // Most rows of a frame are as they were; one compare passes them by.
        const std::size_t rowStart = static_cast<std::size_t>((r - 1) * Screen::kColumns);
        if (valid_ &&
            std::memcmp(&screen.At(1, r), &shown_[rowStart], sizeof(Cell) * Screen::kColumns) == 0)
            continue;
        for (int c = 1; c <= Screen::kColumns; ++c) {
            const Cell& cell = screen.At(c, r);
            Cell& was = shown_[static_cast<std::size_t>((r - 1) * Screen::kColumns + (c - 1))];
            if (valid_ && cell == was) continue;
            was = cell;

            const int foreground = kDosToTerminal[cell.attr & 0x0F];
            const int background = kDosToTerminal[(cell.attr >> 4) & 0x07];
            attr_t attrs = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
            short pair = 0;
            if (colours_ == 16) {
                pair = PairFor(foreground, background);
            } else if (colours_ == 8) {
                pair = PairFor(foreground & 7, background);
                if (foreground >= 8) attrs |= A_BOLD;
            } else {
                if (foreground >= 8) attrs |= A_BOLD;
                if (background != 0) attrs |= A_REVERSE;
            }
            const wchar_t glyph[2] = {utf8_ ? static_cast<wchar_t>(Cp437Glyph(cell.code))
                                            : static_cast<wchar_t>(Cp437Ascii(cell.code)),
                                      L'\0'};
            cchar_t out;
            setcchar(&out, glyph, attrs, pair, nullptr);
            // The string form leaves the cursor alone, so the bottom-right
            // cell does not scroll the window.
            mvwadd_wchnstr(stdscr, r - 1, c - 1, &out, 1);
        }
    }
    valid_ = true;
    version_ = screen.Version();
    cursorColumn_ = column;
    cursorRow_ = row;
    wmove(stdscr, row - 1, column - 1);
    // A hidden cursor may stay wherever the last change left it.
    leaveok(stdscr, cursorVisible ? FALSE : TRUE);
    // After the refresh, so that after a suspend ncurses has taken the
    // terminal again before it is told about the cursor.
    wrefresh(stdscr);
    SetCursorVisible(cursorVisible);
}

}  // namespace devuva
