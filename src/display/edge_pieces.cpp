/*
 * Blanks the panel and the replay bar at their old places while the screen still reports its old
 * size.
 */
#include "display/edge_pieces.h"

#include "display/replay_indicator.h"
#include "display/status_panel.h"

namespace devuva {

void EdgePieces::BeforeResize(Screen& screen, ScreenSize size) {
    if (size.columns != screen.Columns()) {
        const int column = kPanelColumn + PanelShift(screen.Columns());
        for (int row = 1; row <= 3; ++row)
            screen.Blank(column, row, kPanelWidth);
    }
    // The bar's columns are fixed, so only a changed row count moves it.
    if (replaying_ && size.rows != screen.Rows())
        screen.Blank(kBarFirstColumn, screen.Rows(), kBarLastColumn - kBarFirstColumn + 1);
}

}  // namespace devuva
