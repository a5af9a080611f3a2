// The program from start-up to its end: the setup dialogue, the frame loop and
// the endings.
#pragma once

#include "console/console.h"
#include "control/run_settings.h"
#include "record/record.h"
#include "runtime/ending.h"
#include "runtime/random.h"
#include "state/saver_state.h"

namespace devuva {

// Runs the saver and returns how the process ends. On a break, a signal, the
// terminal's loss or a cast's failed write the record's appended bytes are
// written out first, so
// it holds whole frames; after a fatal I/O error they are lost, as the report
// says.
// The settings default to the program without arguments.
ProgramEnd RunSaver(SaverState& state, Record& record, Console& console, Random& random,
                    const RunSettings& settings = {});

}  // namespace devuva
