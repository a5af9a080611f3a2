#include "display/status_panel.h"

#include "display/palette.h"
#include "display/replay_indicator.h"

namespace devuva {

namespace {
constexpr uint8_t kPanelColumn = 70;
constexpr uint8_t kSwatchCode = 254;  // a small filled square
}  // namespace

void DrawStatus(const SaverState& state, Banner& banner, Console& console) {
    console.SetTextColour(palette::kPanelLabel);
    console.MoveCursor(kPanelColumn, 1);
    console.WriteText("Mod:   ( ) ");
    console.MoveCursor(kPanelColumn, 2);
    console.WriteText("Poz:   ,   ");
    console.MoveCursor(kPanelColumn, 3);
    console.WriteText("Clr:       ");

    console.SetTextColour(palette::kPanelValue);
    console.MoveCursor(75, 1);
    console.WriteNumber(state.colouring.colourMode);
    console.MoveCursor(78, 2);
    console.WriteNumber(state.item.posY);
    // The column ends at 76, before the comma, up to two digits.
    console.MoveCursor(state.item.posX <= 9 ? 76 : 75, 2);
    console.WriteNumber(state.item.posX);

    console.SetTextColour(state.colouring.colour);
    console.MoveCursor(77, 3);
    console.WriteChar(kSwatchCode);

    console.SetTextColour(palette::kPanelDirection);
    console.MoveCursor(78, 1);
    console.WriteNumber(state.item.direction);

    if (state.replaying) DrawReplayIndicator(state.progress, banner, console);
}

}  // namespace devuva
