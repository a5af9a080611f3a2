// A cell of the screen, as the old video memory held it: a code page 437 code
// and an attribute byte (foreground in bits 0-3, background in bits 4-6,
// blink in bit 7); the blank in light grey on black unless given another.
// What the screen and the trail kept beside it both stand on, with the way
// both move their rows to a new width.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace devuva {

struct Cell {
    uint8_t code = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// Positions are 8-bit values: no side of a screen is longer.
inline constexpr int kMaxScreenSide = 255;

// The first `keptRows` rows of `items`, held row after row, moved from a width
// of `oldColumns` to one of `columns`; the cells of each row past what it
// kept are handed to `vacated(from, count)`. From the top when rows get
// shorter, from the bottom when they get longer, so no row is overwritten
// before it has moved.
template <typename T, typename Vacated>
void MoveRowsToWidth(T* items, int oldColumns, int columns, int keptRows, Vacated vacated) {
    const int kept = std::min(columns, oldColumns);
    const auto moveRow = [&](int r) {
        std::memmove(items + r * columns, items + r * oldColumns,
                     sizeof(T) * static_cast<std::size_t>(kept));
        vacated(r * columns + kept, columns - kept);
    };
    if (columns <= oldColumns) {
        for (int r = 0; r < keptRows; ++r)
            moveRow(r);
    } else {
        for (int r = keptRows - 1; r >= 0; --r)
            moveRow(r);
    }
}

}  // namespace devuva
