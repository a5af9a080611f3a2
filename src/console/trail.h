// The item's trail on the screen, fading: for every cell, how many more frames
// it stays while the item's text was the last thing written to it. Any other
// write takes the cell out of the trail. A trail of N frames keeps a cell that
// the item's text wrote in frame f up to frame f + N; at that frame's start it
// becomes a blank in light grey on black. The counts are held as the screen
// holds its cells, row after row at the current width; the screen tells the
// trail of every write, scroll and change of size, and the counts move with
// their cells.
#pragma once

#include <cstdint>
#include <span>

#include "console/screen.h"

namespace devuva {

class Trail {
  public:
    static constexpr int kCells = Screen::kMaxSide * Screen::kMaxSide;

    // Left as it is found: only the cells of the screen in use are touched.
    Trail() {}
    Trail(const Trail&) = delete;
    Trail& operator=(const Trail&) = delete;

    // From now on the item's text stays `frames` frames, on a screen of
    // `cells` cells that none of it covers yet.
    void Keep(uint32_t frames, int cells);
    // While joining, every cell written joins the trail; otherwise a write
    // takes its cell out.
    void SetJoining(bool joining) { joining_ = joining; }

    // What the screen tells of its cells.
    void Wrote(int cell) { left_.all[cell] = joining_ ? frames_ : 0; }
    void Dropped(int from, int count);
    // The rows moved up one; the new last row is out of the trail.
    void ScrolledUp(int columns, int cells);
    // The rows kept at their places at the new width, as the screen keeps
    // them; every new cell out of the trail.
    void Resized(int oldColumns, int columns, int keptRows, int rows);
    // One frame on: each cell of the trail whose frames are over becomes
    // the blank of `cells`. True when any did.
    bool Age(std::span<Cell> cells);

  private:
    union Counts {
        Counts() {}
        uint32_t all[kCells];
    };

    uint32_t frames_ = 0;
    bool joining_ = false;
    Counts left_;
};

}  // namespace devuva
