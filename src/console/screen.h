// The colour text screen, kept as the old video memory was: a cell is a code
// page 437 code and an attribute byte (foreground in bits 0-3, background in
// bits 4-6, blink in bit 7). Columns and rows are 1-based. The screen is
// 80x25 unless it is given another size (the terminal's, up to 255x255);
// every write, wrap, scroll and cursor rule lives here and follows the size.
// The screen knows nothing of terminals.
//
// The cells are held for the largest screen, row after row at the current
// width, and only the current size's cells are ever written or read: an
// 80x25 screen in static storage never has the rest paged in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "console/cell.h"

namespace devuva {

struct ScreenSize {
    int columns = 80;
    int rows = 25;
    bool operator==(const ScreenSize&) const = default;
};

// The screen a terminal of that size gives a screen that takes the
// terminal's size: each side capped at 255, as positions are 8-bit values.
// None below 80x24, where the screen keeps the size it has.
std::optional<ScreenSize> FillingScreen(int columns, int rows);

class Screen;
class Trail;

// Told just before the screen changes size: whoever keeps things at the
// screen's right or bottom edge blanks their old cells here.
class ResizeListener {
  public:
    virtual void BeforeResize(Screen& screen, ScreenSize size) = 0;

  protected:
    ~ResizeListener() = default;
};

class Screen {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    static constexpr int kMaxSide = kMaxScreenSide;
    // No terminal of fewer rows shows a screen or gives it its size.
    static constexpr int kLeastRows = 24;
    static constexpr uint8_t kStartAttr = 0x07;  // light grey on black

    // The screen as the program finds it: every cell a blank in `found`. The
    // current attribute is the one of the cell under the cursor, blink cleared.
    explicit Screen(uint8_t found = kStartAttr);
    // A copy holds the cells of the size in use, and no listener.
    Screen(const Screen& other);
    Screen& operator=(const Screen& other);

    // Every cell a space in the current attribute; cursor to (1,1).
    void Clear();
    // Ignored unless the column and the row are on the screen.
    void MoveCursor(uint8_t column, uint8_t row);
    // Foreground := colour (low 4 bits), blink cleared, background kept.
    void SetTextColour(uint8_t colour);
    // Puts one code at the cursor with the control codes 13, 10 and 8 acting
    // on the cursor. Returns true for code 7, which shows nothing and is
    // the caller's to sound.
    bool Put(uint8_t code);
    // count cells from (column, row) become spaces in the current attribute,
    // as far as the row goes; the cursor stays.
    void Blank(int column, int row, int count);

    // A new size, each side 1 to 255. What fits of the old cells stays where
    // it was, counted from the top-left corner; new cells are spaces in the
    // current attribute; a cursor outside the new size goes to (1,1).
    void Resize(ScreenSize size);
    void SetResizeListener(ResizeListener* listener) { listener_ = listener; }
    // Told of every change to the cells from now on, where it is not null;
    // a copy of the screen tells none.
    void KeepTrail(Trail* trail) { trail_ = trail; }
    // One frame on for the trail kept, if any: its cells whose frames are
    // over become blanks.
    void AgeTrail();

    const Cell& At(int column, int row) const { return cells_.all[Index(column, row)]; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    ScreenSize Size() const { return {columns_, rows_}; }
    // Every cell in use, row after row from (1,1).
    std::span<const Cell> AllCells() const {
        return {cells_.all, static_cast<std::size_t>(columns_ * rows_)};
    }
    // The cells of one row, column 1 first.
    std::span<const Cell> Row(int row) const {
        return {&cells_.all[Index(1, row)], static_cast<std::size_t>(columns_)};
    }
    int CursorColumn() const { return column_; }
    int CursorRow() const { return row_; }
    uint8_t Attr() const { return attr_; }
    // Bumped on every change of a cell, so a backend can skip unchanged frames.
    uint64_t Version() const { return version_; }

  private:
    // Left as it is found: only the cells in use are ever written.
    union Cells {
        Cells() {}
        Cell all[kMaxSide * kMaxSide];
    };

    int Index(int column, int row) const { return (row - 1) * columns_ + (column - 1); }
    int CellCount() const { return columns_ * rows_; }
    void Fill(int from, int count, Cell cell);
    void LineFeed();

    int columns_ = kColumns;
    int rows_ = kRows;
    int column_ = 1;
    int row_ = 1;
    uint8_t attr_;
    uint64_t version_ = 0;
    ResizeListener* listener_ = nullptr;
    Trail* trail_ = nullptr;
    Cells cells_;
};

}  // namespace devuva
