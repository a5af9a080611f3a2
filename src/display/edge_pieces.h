// The panel stands at the screen's right edge and, in a replay, the bar on its
// last row. When the screen changes size they move with the edge, and their
// old cells become blanks in the current attribute, so no stale copy stays
// behind in the modes that keep the screen.
#pragma once

#include "console/screen.h"

namespace devuva {

class EdgePieces : public ResizeListener {
  public:
    explicit EdgePieces(bool replaying) : replaying_(replaying) {}

    void BeforeResize(Screen& screen, ScreenSize size) override;

  private:
    bool replaying_;
};

}  // namespace devuva
