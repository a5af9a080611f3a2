/*
 * Keeps the cells in one flat array, row after row, with the current width as the stride, so a new
 * width means moving the rows. Put carries each character: it writes a cell, steps the cursor and
 * wraps through LineFeed, which scrolls at the bottom row. Changes made by drawing, scrolling and
 * resizing are passed on to the trail, if one is set, and raise the version.
 */
#include "console/screen.h"

#include <algorithm>
#include <cstring>

#include "console/trail.h"

namespace devuva {

std::optional<ScreenSize> FillingScreen(int columns, int rows) {
    if (columns < Screen::kColumns || rows < Screen::kLeastRows) return std::nullopt;
    return ScreenSize{std::min(columns, Screen::kMaxSide), std::min(rows, Screen::kMaxSide)};
}

// The cursor starts at (1,1), so the attribute comes from that cell: a `found` of 0x9F gives 0x1F.
Screen::Screen(uint8_t found) {
    Fill(0, CellCount(), Cell{' ', found});
    attr_ = static_cast<uint8_t>(At(column_, row_).attr & 0x7F);
}

Screen::Screen(const Screen& other) : attr_(other.attr_) {
    *this = other;
}

// The target keeps its own listener and trail. The size is copied before the cells because
// CellCount reads it.
Screen& Screen::operator=(const Screen& other) {
    if (this == &other) return *this;
    columns_ = other.columns_;
    rows_ = other.rows_;
    column_ = other.column_;
    row_ = other.row_;
    attr_ = other.attr_;
    version_ = other.version_;
    std::memcpy(cells_.all, other.cells_.all, sizeof(Cell) * static_cast<std::size_t>(CellCount()));
    return *this;
}

// One cell, then copies of what is filled, doubling: the copies go at the
// speed of memcpy, where a loop over two-byte cells goes a byte at a time.
void Screen::Fill(int from, int count, Cell cell) {
    if (count <= 0) return;
    Cell* const at = cells_.all + from;
    at[0] = cell;
    for (int filled = 1; filled < count;) {
        // Never more than is already filled, so source and target do not overlap: five cells grow
        // as 1, 2, 4, 5.
        const int more = std::min(filled, count - filled);
        std::memcpy(at + filled, at, sizeof(Cell) * static_cast<std::size_t>(more));
        filled += more;
    }
}

void Screen::Clear() {
    Fill(0, CellCount(), Cell{' ', attr_});
    if (trail_ != nullptr) trail_->Dropped(0, CellCount());
    column_ = 1;
    row_ = 1;
    ++version_;
}

void Screen::MoveCursor(uint8_t column, uint8_t row) {
    if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
    column_ = column;
    row_ = row;
}

void Screen::SetTextColour(uint8_t colour) {
    // With attribute 0x17, colour 12 gives 0x1C.
    attr_ = static_cast<uint8_t>((attr_ & 0x70) | (colour & 0x0F));
}

void Screen::LineFeed() {
    if (row_ < rows_) {
        ++row_;
        return;
    }
    Cell* const cells = cells_.all;
    // The ranges overlap, which a forward copy allows because the target lies before the source.
    std::copy(cells + columns_, cells + CellCount(), cells);
    Fill(CellCount() - columns_, columns_, Cell{' ', attr_});
    if (trail_ != nullptr) trail_->ScrolledUp(columns_, CellCount());
    ++version_;
}

bool Screen::Put(uint8_t code) {
    switch (code) {
        case 7:
            return true;
        case 8:
            if (column_ > 1) --column_;
            return false;
        case 10:
            LineFeed();
            return false;
        case 13:
            column_ = 1;
            return false;
        default:
            break;
    }
    const int at = Index(column_, row_);
    cells_.all[at] = Cell{code, attr_};
    // Told before the wrap below, since a scroll would move the cell to another index.
    if (trail_ != nullptr) trail_->Wrote(at);
    ++version_;
    if (++column_ > columns_) {
        column_ = 1;
        LineFeed();
    }
    return false;
}

void Screen::Blank(int column, int row, int count) {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return;
    // On 80 columns, 10 cells from column 78 become 3.
    const int cells = std::min(count, columns_ - column + 1);
    Fill(Index(column, row), cells, Cell{' ', attr_});
    if (trail_ != nullptr) trail_->Dropped(Index(column, row), cells);
    ++version_;
}

void Screen::AgeTrail() {
    if (trail_ == nullptr) return;
    if (trail_->Age({cells_.all, static_cast<std::size_t>(CellCount())})) ++version_;
}

void Screen::Resize(ScreenSize size) {
    const int columns = std::clamp(size.columns, 1, kMaxSide);
    const int rows = std::clamp(size.rows, 1, kMaxSide);
    if (columns == columns_ && rows == rows_) return;
    if (listener_ != nullptr) listener_->BeforeResize(*this, {columns, rows});
    const Cell blank{' ', attr_};
    const int keptRows = std::min(rows, rows_);
    // Each kept row moves to its place at the new width, blank beyond it.
    MoveRowsToWidth(cells_.all, columns_, columns, keptRows,
                    [&](int from, int count) { Fill(from, count, blank); });
    // Uses the new width, as columns_ still holds the old one; when the screen gets no taller the
    // count is zero and Fill does nothing.
    Fill(keptRows * columns, (rows - keptRows) * columns, blank);
    if (trail_ != nullptr) trail_->Resized(columns_, columns, keptRows, rows);
    columns_ = columns;
    rows_ = rows;
    if (column_ > columns_ || row_ > rows_) {
        column_ = 1;
        row_ = 1;
    }
    ++version_;
}

}  // namespace devuva
