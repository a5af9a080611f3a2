#include "console/screen.h"

#include <algorithm>

namespace devuva {

Screen::Screen(uint8_t found) {
    cells_.fill(Cell{' ', found});
    attr_ = static_cast<uint8_t>(At(column_, row_).attr & 0x7F);
}

void Screen::Clear() {
    cells_.fill(Cell{' ', attr_});
    column_ = 1;
    row_ = 1;
    ++version_;
}

void Screen::MoveCursor(uint8_t column, uint8_t row) {
    if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
    column_ = column;
    row_ = row;
}

void Screen::SetTextColour(uint8_t colour) {
    attr_ = static_cast<uint8_t>((attr_ & 0x70) | (colour & 0x0F));
}

void Screen::LineFeed() {
    if (row_ < kRows) {
        ++row_;
        return;
    }
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attr_});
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
    cells_[Index(column_, row_)] = Cell{code, attr_};
    ++version_;
    if (++column_ > kColumns) {
        column_ = 1;
        LineFeed();
    }
    return false;
}

}  // namespace devuva
