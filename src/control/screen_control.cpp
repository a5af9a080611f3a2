/*
 * Sets the text colour before clearing, and shows or hides the cursor by its shape values alone.
 */
#include "control/screen_control.h"

#include "display/palette.h"

namespace devuva {

void ResetScreen(Console& console) {
    console.SetTextColour(palette::kLightGrey);
    console.ClearScreen();
}

void ShowCursor(Console& console) {
    console.SetCursorShape(8, 9);
}

void HideCursor(Console& console) {
    console.SetCursorShape(0x30, 0);
}

}  // namespace devuva
