// The capabilities of a terminal type, read once from its terminfo entry.
#pragma once

#include "render/terminal_capabilities.h"

namespace devuva {

// Reads the entry of the terminal type term and lets it go again; fd is the
// terminal the entry is for (any descriptor, or -1, where there is none).
// glyphsInUtf8: code page 437 glyphs as UTF-8, else as ASCII look-alikes.
// Throws TerminalError for a type without an entry, or one that cannot place
// the cursor or clear the screen, which the program cannot draw on.
TerminalCapabilities LoadCapabilities(const char* term, int fd, bool glyphsInUtf8);

}  // namespace devuva
