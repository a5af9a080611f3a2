// The item's trail on the screen, fading: for every cell, the frame in which
// the item's text wrote it last, while nothing else has written it since; any
// other write takes the cell out of the trail. A trail of N frames keeps a
// cell that the item's text wrote in frame f up to frame f + N; at that
// frame's start it becomes a blank in light grey on black. The frames are
// held as the screen holds its cells, row after row at the current width; the
// screen tells the trail of every write, scroll and change of size, and the
// frames move with their cells.
#pragma once

#include <cstdint>
#include <span>

#include "console/cell.h"

namespace devuva {

class Trail {
  public:
    static constexpr int kCells = kMaxScreenSide * kMaxScreenSide;

    // The frames of the cells, for the largest screen. Left as it is found:
    // only the cells of the screen in use are touched, where a trail is kept.
    union Storage {
        Storage() {}
        uint32_t all[kCells];
    };

    explicit Trail(Storage& storage) : stamps_(storage.all) {}
    Trail(const Trail&) = delete;
    Trail& operator=(const Trail&) = delete;

    // From now on the item's text stays `frames` frames, on a screen of
    // `cells` cells that none of it covers yet.
    void Keep(uint32_t frames, int cells);
    // While joining, every cell written joins the trail; otherwise a write
    // takes its cell out.
    void SetJoining(bool joining) { joining_ = joining; }

    // What the screen tells of its cells.
    void Wrote(int cell) { stamps_[cell] = joining_ ? stamp_ : kNone; }
    void Dropped(int from, int count);
    // The rows moved up one; the new last row is out of the trail.
    void ScrolledUp(int columns, int cells);
    // The rows kept at their places at the new width, as the screen keeps
    // them; every new cell out of the trail.
    void Resized(int oldColumns, int columns, int keptRows, int rows);
    // The next frame starts: each cell of the trail whose frames are over
    // becomes the blank of `cells`. True when any did.
    bool Age(std::span<Cell> cells);

  private:
    // A frame's number as a cell holds it: 1 to 2^32 - 1 over and over,
    // where 0 is no frame. Never two frames of a trail alike, which is at
    // most 100000 frames long.
    static uint32_t StampOf(uint64_t frame) {
        return static_cast<uint32_t>(frame % 0xFFFFFFFFu) + 1;
    }
    static constexpr uint32_t kNone = 0;

    uint32_t* stamps_;
    uint32_t frames_ = 0;
    uint64_t frame_ = 0;  // the frame under way, counted from 1
    uint32_t stamp_ = StampOf(0);
    bool joining_ = false;
};

}  // namespace devuva
