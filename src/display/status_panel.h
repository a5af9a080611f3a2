// The panel in the top-right corner, the last 11 columns of rows 1-3 (70-80
// on the 80x25 screen; every column W-80 further right on a screen W wide):
// colour mode, direction, position and a swatch of the current colour, drawn
// every frame over whatever the item left there. Rewriting the fixed texts
// erases the last frame's digits in the modes that keep the screen.
#pragma once

#include "console/console.h"
#include "state/saver_state.h"

namespace devuva {

// The panel's first column on the 80x25 screen, and its width.
inline constexpr int kPanelColumn = 70;
inline constexpr int kPanelWidth = 11;
// How far right of its 80x25 place the panel stands on a screen that wide.
constexpr int PanelShift(int screenColumns) {
    return screenColumns - Screen::kColumns;
}

// Draws the panel and, in a replay, the replay indicator. Leaves the text
// colour changed and the cursor behind the last write (column W-1 of row 1 in
// a live run, behind the "%" on the last row in a replay), where an item drawn
// off screen in the next frame goes.
// Only the replay's banner changes. filled: the screen takes the terminal's
// size, where a column of three digits keeps the comma.
void DrawStatus(const SaverState& state, Banner& banner, Console& console, bool filled = false);

}  // namespace devuva
