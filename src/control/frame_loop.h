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

// The colour handling at the start of every frame, by colourMode.
void ApplyColourMode(Colouring& colouring, Console& console, Random& random);
// One frame, the stepIndex-th of its run.
void DrawFrame(SaverState& state, Record& record, Console& console, Random& random,
               const RunSettings& settings = {});
// Acts on one key read while the item moves.
void HandleKey(SaverState& state, Record& record, Console& console, uint8_t key);
// "0": asks whether to keep the record, then ends.
[[noreturn]] void AskToQuit(SaverState& state, Record& record, Console& console);
// The saver's way out: a key of any kind ends the run as the quit question's
// "a" does, without asking.
[[noreturn]] void EndAtAnyKey(Record& record, Console& console);
// The record is used up: waits for a key, then ends.
[[noreturn]] void EndReplay(Record& record, Console& console);
[[noreturn]] void RunFrameLoop(SaverState& state, Record& record, Console& console, Random& random,
                               const RunSettings& settings = {});

}  // namespace devuva
