// Where the screen stands on a terminal of a given size. A screen of the
// terminal's own size fills it; a larger terminal has it in the middle, an odd
// remainder going right and down; a terminal one row short of the screen
// (80x24 for the 80x25 screen) shows all rows but the last (which goes on
// existing, unseen); a smaller one has no room for it and gets the size
// notice instead. Everything here counts the terminal's cells: the screen's
// column c (from 0) stands in the terminal's column left + c.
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

constexpr ScreenPlacement PlaceScreen(TerminalSize size, ScreenSize screen = {}) {
    ScreenPlacement place;
    if (size.columns < screen.columns || size.rows < screen.rows - 1 ||
        size.rows < Screen::kLeastRows)
        return place;
    place.fits = true;
    place.left = (size.columns - screen.columns) / 2;
    place.rows = size.rows < screen.rows ? size.rows : screen.rows;
    place.top = (size.rows - place.rows) / 2;
    place.atRightEdge = place.left + screen.columns == size.columns;
    place.atBottomEdge = place.top + place.rows == size.rows;
    return place;
}

}  // namespace devuva
