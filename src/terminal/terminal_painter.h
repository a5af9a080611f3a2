// Draws the console's screen on the terminal with a frame writer of its own:
// code page 437 glyphs (ASCII look-alikes outside a UTF-8 locale), the
// attribute byte as terminal colours, the cursor and its visibility. It keeps
// the frame last sent (cells, cursor, colours in force) and builds each frame
// as one buffer from the terminal's terminfo strings, sent with one write:
// only the cells that changed, each reached by the cheapest cursor move and
// given only the colour changes it needs. ncurses draws nothing at run time,
// so nothing of its own can ever overwrite a frame.
//
// Colours follow the PC palette's order on the terminal's: DOS colour
// 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 is terminal colour
// 0 4 2 6 1 5 3 7 8 12 10 14 9 13 11 15. A terminal of 16 colours or more
// takes them as they are; with 8, a bright foreground is its low colour in
// bold; without colours the text still shows, a background as reverse video.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>

#include "console/screen.h"

namespace devuva {

class TerminalPainter {
  public:
    // Reads the terminal's strings from the terminfo entry in force
    // (setupterm or newterm must have run) and writes to fd.
    explicit TerminalPainter(bool utf8, int fd = STDOUT_FILENO);
    // Leaves the attributes reset and the cursor shown.
    ~TerminalPainter() { Release(); }
    TerminalPainter(const TerminalPainter&) = delete;
    TerminalPainter& operator=(const TerminalPainter&) = delete;

    // Sends what changed since the last frame; a bell rings with it.
    void Paint(const Screen& screen, bool cursorVisible, bool ring = false);
    // The next Paint clears the terminal and draws every cell: after a
    // resize, a resume, or anything else that spoilt what is shown.
    void Invalidate();
    // Takes the terminal's new size (SIGWINCH) and draws whole next time.
    void Resize();
    // Puts the attributes back and shows the cursor, before the terminal is
    // handed back; the next Paint draws whole.
    void Release();

  private:
    // A terminfo string as sent, padding removed.
    struct Seq {
        uint8_t len = 0;
        char text[23] = {};
    };
    // What the terminal is told for a cell: colours (-1 the terminal's own)
    // and the attributes that only a reset turns off.
    struct Rendition {
        int8_t foreground = -1;
        int8_t background = -1;
        bool bold = false;
        bool blink = false;
        bool reverse = false;
        bool operator==(const Rendition&) const = default;
    };

    void Append(const Seq& seq) { out_.append(seq.text, seq.len); }
    const Seq& Cup(int column, int row);
    const Seq& Hpa(int column);
    const Seq& Cuf(int count);
    const Seq& Cub(int count);
    void MoveTo(int column, int row, const Cell* rowCells);
    void SetRendition(const Rendition& want);
    void AppendGlyph(uint8_t code) { out_.append(glyphs_[code].text, glyphs_[code].len); }
    void SetCursorVisible(bool visible);
    bool IsBlank(const Cell& cell) const {
        return glyphs_[cell.code].len == 1 && glyphs_[cell.code].text[0] == ' ';
    }
    bool PaintBlankScreen(const Screen& screen);
    void StartWhole();
    void PaintNotice();
    void Flush();

    bool utf8_;
    int fd_;
    int columns_ = Screen::kColumns;  // the terminal's size
    int rows_ = Screen::kRows;
    bool autoMargin_ = false;    // writing the last column may wrap...
    bool lateWrap_ = false;      // ...unless the wrap waits for the next glyph
    bool moveInModes_ = true;    // cursor moves keep the attributes
    bool eraseColours_ = false;  // erasing fills with the background in force

    // Capability strings, formatted once; an empty one is missing.
    Seq sgr0_, origPair_, clear_, home_, carriageReturn_, cuf1_, cub1_, bold_, blink_, reverse_,
        civis_, cnorm_, bell_, clearLine_;
    std::array<Seq, 16> setForeground_{};
    std::array<Seq, 16> setBackground_{};
    std::array<Rendition, 256> renditions_{};  // by attribute byte
    std::array<Seq, 256> glyphs_{};            // by code, as bytes sent
    // Cursor strings made when first needed; tparm is costly.
    std::array<Seq, Screen::kColumns * Screen::kRows> cup_{};
    std::array<Seq, Screen::kColumns> hpa_{}, cuf_{}, cub_{};
    const char* cupCap_ = nullptr;
    const char* hpaCap_ = nullptr;
    const char* cufCap_ = nullptr;
    const char* cubCap_ = nullptr;

    std::string out_;
    std::array<Cell, Screen::kColumns * Screen::kRows> shown_{};
    bool valid_ = false;
    bool noticeShown_ = false;
    uint64_t version_ = 0;
    int cursorColumn_ = 0;  // the screen's cursor as last sent, 1-based
    int cursorRow_ = 0;
    int cursorState_ = -1;  // cursor shown (1), hidden (0), not known (-1)
    // Where the terminal's cursor stands, 0-based; -1 when not known.
    int atColumn_ = -1;
    int atRow_ = -1;
    Rendition current_{};
    bool currentKnown_ = false;
};

}  // namespace devuva
