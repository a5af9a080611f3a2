// Small screen settings the program uses at its fixed points.
#pragma once

#include "console/console.h"

namespace devuva {

// Light grey, then a cleared screen.
void ResetScreen(Console& console);
// The usual underline cursor, scan lines 8 to 9.
void ShowCursor(Console& console);
// Start value 30h has the cursor-off bit set.
void HideCursor(Console& console);

}  // namespace devuva
