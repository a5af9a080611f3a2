// What a replay shows besides the panel: the "Prehravam ..." banner, which
// blinks red and black a second each, and on the last row (25 on the 80x25
// screen) a progress bar between brackets at columns 3 and 55 with a marker
// and the percentage, which ends at column 60.
#pragma once

#include "console/console.h"
#include "state/saver_state.h"

namespace devuva {

// The bar's first and last columns, the percentage's "%" included.
inline constexpr int kBarFirstColumn = 3;
inline constexpr int kBarLastColumn = 60;

// Draws the banner, the bar and the percentage for the frame just replayed;
// moves the banner's phase on and keeps the percentage in the banner.
void DrawReplayIndicator(const ReplayProgress& progress, Banner& banner, Console& console);
// A replayed frame counts toward the banner's next change of phase.
void CountReplayedFrame(Banner& banner);

}  // namespace devuva
