// The 80x25 colour text screen, kept as the old video memory was: a cell is a
// code page 437 code and an attribute byte (foreground in bits 0-3,
// background in bits 4-6, blink in bit 7). Columns and rows are 1-based.
// Every write, wrap, scroll and cursor rule lives here; the screen knows
// nothing of terminals.
#pragma once

#include <array>
#include <cstdint>

namespace devuva {

struct Cell {
    uint8_t code = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

class Screen {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    static constexpr uint8_t kStartAttr = 0x07;  // light grey on black

    // The screen as the program finds it: every cell a blank in `found`. The
    // current attribute is the one of the cell under the cursor, blink cleared.
    explicit Screen(uint8_t found = kStartAttr);

    // Every cell a space in the current attribute; cursor to (1,1).
    void Clear();
    // Ignored unless column is 1-80 and row 1-25.
    void MoveCursor(uint8_t column, uint8_t row);
    // Foreground := colour (low 4 bits), blink cleared, background kept.
    void SetTextColour(uint8_t colour);
    // Puts one code at the cursor with the control codes 13, 10 and 8 acting
    // on the cursor. Returns true for code 7, which shows nothing and is
    // the caller's to sound.
    bool Put(uint8_t code);

    const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
    int CursorColumn() const { return column_; }
    int CursorRow() const { return row_; }
    uint8_t Attr() const { return attr_; }
    // Bumped on every change of a cell, so a backend can skip unchanged frames.
    uint64_t Version() const { return version_; }

  private:
    static int Index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
    void LineFeed();

    std::array<Cell, kColumns * kRows> cells_;
    int column_ = 1;
    int row_ = 1;
    uint8_t attr_;
    uint64_t version_ = 0;
};

}  // namespace devuva
