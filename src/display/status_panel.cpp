#include "display/status_panel.h"

#include "display/palette.h"
#include "display/replay_indicator.h"

namespace devuva {

namespace {
constexpr uint8_t kSwatchCode = 254;  // a small filled square
}  // namespace

void DrawStatus(const SaverState& state, Banner& banner, Console& console, bool filled) {
    // The panel's columns as on the 80x25 screen, moved with its right edge.
    const int shift = PanelShift(console.screen().Columns());
    const auto at = [&](int column, uint8_t row) {
        console.MoveCursor(static_cast<uint8_t>(column + shift), row);
    };
    console.SetTextColour(palette::kPanelLabel);
    at(kPanelColumn, 1);
    console.WriteText("Mod:   ( ) ");
    at(kPanelColumn, 2);
    console.WriteText("Poz:   ,   ");
    at(kPanelColumn, 3);
    console.WriteText("Clr:       ");

    console.SetTextColour(palette::kPanelValue);
    at(75, 1);
    console.WriteNumber(state.colouring.colourMode);
    at(78, 2);
    console.WriteNumber(state.item.posY);
    // The column ends at 76, before the comma, up to two digits; one of three
    // covers the comma, except on a screen that takes the terminal's size,
    // where it starts a cell further left, over the blank after "Poz:".
    int column = state.item.posX <= 9 ? 76 : 75;
    if (filled && state.item.posX >= 100) column = 74;
    at(column, 2);
    console.WriteNumber(state.item.posX);

    console.SetTextColour(state.colouring.colour);
    at(77, 3);
    console.WriteChar(kSwatchCode);

    console.SetTextColour(palette::kPanelDirection);
    at(78, 1);
    console.WriteNumber(state.item.direction);

    if (state.replaying) DrawReplayIndicator(state.progress, banner, console);
}

}  // namespace devuva
