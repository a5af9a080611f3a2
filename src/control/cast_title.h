// The title of a cast: the command line that runs on a terminal what the
// cast shows, in the option table's spellings: each answer by its short
// option (-n for a live run without a record), then -k where it is given,
// the starting colour, the record's place, the pause and the trail only
// where they are not the defaults, and the screen's size where it fills the
// cast's terminal.
#pragma once

#include <string>

#include "console/screen.h"
#include "control/run_settings.h"

namespace devuva {

// UTF-8: the text is written as its code page 437 glyphs, and a word the
// shell would split or expand is quoted.
// size: the cast's screen, named only with -F.
std::string CastTitle(const RunSettings& settings, ScreenSize size = {});

}  // namespace devuva
