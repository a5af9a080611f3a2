// Copies the console's screen into ncurses: code page 437 glyphs (ASCII
// look-alikes outside a UTF-8 locale), the attribute byte as terminal colours,
// the cursor and its visibility. It remembers the frame last sent, so a frame
// sends only the cells that changed and an unchanged one costs nothing.
//
// Colours follow the PC palette's order on the terminal's: DOS colour
// 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 is terminal colour
// 0 4 2 6 1 5 3 7 8 12 10 14 9 13 11 15. A terminal of 16 colours or more
// takes them as they are; with 8, a bright foreground is its low colour in
// bold; without colours the text still shows, a background as reverse video.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen.h"

namespace devuva {

class TerminalPainter {
  public:
    // Starts colours if the terminal has them; call with ncurses running.
    explicit TerminalPainter(bool utf8);

    void Paint(const Screen& screen, bool cursorVisible);
    // The next Paint draws every cell and clears the terminal first: after a
    // resize, a resume, or anything else that spoilt what is shown.
    void Invalidate();
    // Takes the terminal's new size (SIGWINCH) and draws whole next time.
    void Resize();

  private:
    void PaintNotice();
    short PairFor(int foreground, int background);
    void SetCursorVisible(bool visible);

    bool utf8_;
    int colours_ = 0;  // 0, 8 or 16: how many the painter uses
    std::array<short, 16 * 16> pairs_{};
    short nextPair_ = 1;

    std::array<Cell, Screen::kColumns * Screen::kRows> shown_{};
    bool valid_ = false;
    bool noticeShown_ = false;
    uint64_t version_ = 0;
    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    int cursorState_ = -1;  // as curs_set was last told; -1 not yet
};

}  // namespace devuva
