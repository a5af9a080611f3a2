#include "display/status_panel.h"

#include "display/palette.h"
#include "display/replay_indicator.h"

namespace devuva {

namespace {
constexpr uint8_t kPanelColumn = 70;
constexpr uint8_t kSwatchCode = 254;  // a small filled square
}  // namespace

void DrawStatus(SaverState& state, Console& console) {
    console.SetTextColour(palette::kPanelLabel);
    console.MoveCursor(kPanelColumn, 1);
    console.WriteText("Mod:   ( ) ");
    console.MoveCursor(kPanelColumn, 2);
    console.WriteText("Poz:   ,   ");
    console.MoveCursor(kPanelColumn, 3);
    console.WriteText("Clr:       ");

    console.SetTextColour(palette::kPanelValue);
    console.MoveCursor(75, 1);
    console.WriteNumber(state.colourMode);
    console.MoveCursor(78, 2);
    console.WriteNumber(state.posY);
    // The column ends at 76, before the comma, up to two digits.
    console.MoveCursor(state.posX <= 9 ? 76 : 75, 2);
    console.WriteNumber(state.posX);

    console.SetTextColour(state.colour);
    console.MoveCursor(77, 3);
    console.WriteChar(kSwatchCode);

    console.SetTextColour(palette::kPanelDirection);
    console.MoveCursor(78, 1);
    console.WriteNumber(state.direction);

    if (state.replaying) DrawReplayIndicator(state, console);
}

}  // namespace devuva
