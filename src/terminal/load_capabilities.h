// The capabilities of a terminal type, read once from its terminfo entry.
#pragma once

#include <cstdint>

#include "render/terminal_capabilities.h"

namespace devuva {

// Where an entry is looked for: wherever the user's environment says, or
// only where the terminal library installs its own, which is the same on
// every machine that has the entry.
enum class EntrySearch : uint8_t { kUsers, kInstalled };

// Reads the entry of the terminal type term and lets it go again; fd is the
// terminal the entry is for (any descriptor, or -1, where there is none; -1
// for kInstalled). glyphsInUtf8: code page 437 glyphs as UTF-8, else as ASCII
// look-alikes. Throws TerminalError for a type without an entry, or one that
// cannot place the cursor or clear the screen, which the program cannot draw
// on.
TerminalCapabilities LoadCapabilities(const char* term, int fd, bool glyphsInUtf8,
                                      EntrySearch search = EntrySearch::kUsers);

}  // namespace devuva
