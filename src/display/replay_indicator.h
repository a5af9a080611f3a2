// What a replay shows besides the panel: the "Prehravam ..." banner, which
// blinks red and black a second each, and on row 25 a progress bar between
// brackets at columns 3 and 55 with a marker and the percentage.
#pragma once

#include "console/console.h"
#include "state/saver_state.h"

namespace devuva {

void DrawReplayIndicator(SaverState& state, Console& console);

}  // namespace devuva
