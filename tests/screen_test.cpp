/*
 * Checks a fresh screen's first cell and cursor column before anything is written.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

namespace devuva {
namespace {

TEST(Screen, StartsBlankInLightGrey) {
    Screen screen;
    EXPECT_EQ(screen.At(1, 1), (Cell{' ', 0x07}));
    EXPECT_EQ(screen.CursorColumn(), 1);
}

}  // namespace
}  // namespace devuva
