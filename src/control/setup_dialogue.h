// The question screen met first: the colour mode, replay or not, and the "X"
// or a message of the user's own. Texts are written in the start-up
// attribute, since nothing sets a colour before the frame loop.
//
// A question answered on the command line is asked all the same, in its
// turn, and answered at once with the echo its key would give. Nothing here
// waits but for a key, and the screen reaches the terminal only where the
// program waits: with every question answered, the question screen is never
// seen, and the first frame follows at once.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "control/run_settings.h"
#include "record/record.h"
#include "state/saver_state.h"

namespace devuva {

// Sets colourMode, replaying, lastKey and shownText; leaves the screen
// cleared and the cursor hidden. recordShown: the record's name for the
// notice of a missing record, as the screen shows it; empty for the
// default name, which the notice spells in capitals.
void RunSetupDialogue(SaverState& state, Record& record, Console& console,
                      const Preset& preset = {}, std::string_view recordShown = {});

// The notice of a missing record, for the name as given (empty: the
// default name's notice). A long name loses its first characters, so the
// line written from column 3 ends by column 78.
std::string MissingRecordNotice(std::string_view recordShown);

}  // namespace devuva
