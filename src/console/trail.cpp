/*
 * Stamps each cell with the number of the frame that wrote it, and blanks the cells whose stamp
 * lies exactly the trail's length behind. Age must therefore run once for every frame, since a
 * skipped one would leave its cells unfaded. Keep has to come first, as it clears the stamps that
 * the other methods read or move.
 */
#include "console/trail.h"

#include <algorithm>
#include <cstring>

namespace devuva {

namespace {

// A faded cell: the blank in light grey on black.
constexpr Cell kFaded{};
// Cells looked at together: a block without the frame ending is passed over
// in one comparison the compiler makes wide.
constexpr std::size_t kBlock = 64;

}  // namespace

void Trail::Keep(uint32_t frames, int cells) {
    frames_ = frames;
    frame_ = 0;
    stamp_ = StampOf(0);
    joining_ = false;
    Dropped(0, cells);
}

void Trail::Dropped(int from, int count) {
    if (count > 0) std::fill_n(stamps_ + from, count, kNone);
}

void Trail::ScrolledUp(int columns, int cells) {
    // With more than two rows the two ranges overlap, which memmove allows.
    std::memmove(stamps_, stamps_ + columns,
                 sizeof(uint32_t) * static_cast<std::size_t>(cells - columns));
    Dropped(cells - columns, columns);
}

void Trail::Resized(int oldColumns, int columns, int keptRows, int rows) {
    MoveRowsToWidth(stamps_, oldColumns, columns, keptRows,
                    [&](int from, int count) { Dropped(from, count); });
    Dropped(keptRows * columns, (rows - keptRows) * columns);
}

bool Trail::Age(std::span<Cell> cells) {
    stamp_ = StampOf(++frame_);
    if (frame_ < frames_) return false;
    // With frames_ at 3, frame 5 ends the cells written in frame 2, which carry stamp 3.
    const uint32_t ending = StampOf(frame_ - frames_);
    uint32_t* const stamps = stamps_;
    bool faded = false;
    for (std::size_t from = 0; from < cells.size(); from += kBlock) {
        const std::size_t to = std::min(from + kBlock, cells.size());
        uint32_t found = 0;
        for (std::size_t i = from; i < to; ++i)
            found |= static_cast<uint32_t>(stamps[i] == ending);
        if (found == 0) continue;
        for (std::size_t i = from; i < to; ++i) {
            if (stamps[i] != ending) continue;
            // Cleared so that the same number, coming round again, does not match here.
            stamps[i] = kNone;
            cells[i] = kFaded;
            faded = true;
        }
    }
    return faded;
}

}  // namespace devuva
