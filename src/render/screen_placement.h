// Where the 80x25 screen stands on a terminal of a given size. At exactly
// 80x25 it fills the terminal; a larger terminal has it in the middle, an odd
// remainder going right and down; a terminal of 24 rows shows rows 1 to 24
// (row 25 goes on existing, unseen); a smaller one has no room for it and
// gets the size notice instead.
#pragma once

#include "console/screen.h"
#include "render/terminal_capabilities.h"

namespace devuva {

struct ScreenPlacement {
    bool fits = false;
    int left = 0;  // the terminal's columns before the screen's first
    int top = 0;   // the terminal's rows above its first
    int rows = 0;  // how many of the screen's rows are shown
    // The screen's last column is the terminal's last, and the last row shown
    // the terminal's last.
    bool atRightEdge = false;
    bool atBottomEdge = false;

    bool FillsTerminal() const {
        return fits && left == 0 && top == 0 && atRightEdge && atBottomEdge;
    }
};

constexpr int kLeastRows = Screen::kRows - 1;

constexpr ScreenPlacement PlaceScreen(TerminalSize size) {
    ScreenPlacement place;
    if (size.columns < Screen::kColumns || size.rows < kLeastRows) return place;
    place.fits = true;
    place.left = (size.columns - Screen::kColumns) / 2;
    place.rows = size.rows < Screen::kRows ? size.rows : Screen::kRows;
    place.top = (size.rows - place.rows) / 2;
    place.atRightEdge = place.left + Screen::kColumns == size.columns;
    place.atBottomEdge = place.top + place.rows == size.rows;
    return place;
}

}  // namespace devuva
