// The panel in the top-right corner, columns 70-80 of rows 1-3: colour mode,
// direction, position and a swatch of the current colour, drawn every frame
// over whatever the item left there. Rewriting the fixed texts erases the
// last frame's digits in the modes that keep the screen.
#pragma once

#include "console/console.h"
#include "state/saver_state.h"

namespace devuva {

// Draws the panel and, in a replay, the replay indicator. Leaves the text
// colour changed and the cursor behind the last write (column 79 of row 1 in a
// live run, behind the "%" on row 25 in a replay), where an item drawn off
// screen in the next frame goes.
// Only the replay's banner changes.
void DrawStatus(const SaverState& state, Banner& banner, Console& console);

}  // namespace devuva
