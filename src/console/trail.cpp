#include "console/trail.h"

#include <algorithm>
#include <cstring>

namespace devuva {

namespace {
constexpr Cell kFaded{' ', Screen::kStartAttr};
}  // namespace

void Trail::Keep(uint32_t frames, int cells) {
    frames_ = frames;
    joining_ = false;
    Dropped(0, cells);
}

void Trail::Dropped(int from, int count) {
    if (count > 0) std::fill_n(left_.all + from, count, 0u);
}

void Trail::ScrolledUp(int columns, int cells) {
    std::memmove(left_.all, left_.all + columns,
                 sizeof(uint32_t) * static_cast<std::size_t>(cells - columns));
    Dropped(cells - columns, columns);
}

void Trail::Resized(int oldColumns, int columns, int keptRows, int rows) {
    const int kept = std::min(columns, oldColumns);
    uint32_t* const left = left_.all;
    // From the top when rows get shorter, from the bottom when they get
    // longer, so no row is overwritten before it has moved.
    const auto moveRow = [&](int r) {
        std::memmove(left + r * columns, left + r * oldColumns,
                     sizeof(uint32_t) * static_cast<std::size_t>(kept));
        Dropped(r * columns + kept, columns - kept);
    };
    if (columns <= oldColumns) {
        for (int r = 0; r < keptRows; ++r)
            moveRow(r);
    } else {
        for (int r = keptRows - 1; r >= 0; --r)
            moveRow(r);
    }
    Dropped(keptRows * columns, (rows - keptRows) * columns);
}

bool Trail::Age(std::span<Cell> cells) {
    bool faded = false;
    uint32_t* const left = left_.all;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const uint32_t frames = left[i];
        if (frames == 0) continue;
        left[i] = frames - 1;
        if (frames == 1) {
            cells[i] = kFaded;
            faded = true;
        }
    }
    return faded;
}

}  // namespace devuva
