// The endless loop that draws one frame every 100 ms (or the pause the
// command line sets). A live run draws a direction and a run length and shows
// that many frames; a replay shows one stored position a pass. The loop is
// left only by ending the program.
#pragma once

#include "console/console.h"
#include "control/run_settings.h"
#include "record/record.h"
#include "runtime/random.h"
#include "state/saver_state.h"

namespace devuva {

// The colour handling at the start of every frame, by colourMode; inSight:
// the random modes never draw black.
void ApplyColourMode(Colouring& colouring, Console& console, Random& random, bool inSight);
// One frame, the stepIndex-th of its run: the colour mode; then a live frame
// (the item placed, its position appended to the record, the item and the
// panel drawn, the step) or a replay frame (the position read from the record,
// the item, the panel and the indicator drawn); then a key taken and acted on,
// and the pause.
void RunFrame(SaverState& state, Record& record, Console& console, Random& random,
              const RunSettings& settings = {});
[[noreturn]] void RunFrameLoop(SaverState& state, Record& record, Console& console, Random& random,
                               const RunSettings& settings = {});

}  // namespace devuva
