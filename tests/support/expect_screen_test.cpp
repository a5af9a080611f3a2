// The screen comparison itself: what it lets pass and how it reports a
// difference.
#include "support/expect_screen.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace devuva {
namespace {

using testing_support::ExpectScreen;
using testing_support::ScreenText;

// Column and row count from 1, and each byte is one cell's code, so "\xFE" fills a single cell
// though it is compared as the multi-byte ■.
Screen WithText(uint8_t column, uint8_t row, std::string_view codes) {
    Screen screen;
    screen.MoveCursor(column, row);
    for (char code : codes)
        screen.Put(static_cast<uint8_t>(code));
    return screen;
}

TEST(ExpectScreen, PassesTheSameTextWithBlanksAtLineEndsOrRowsLeftOut) {
    const Screen screen = WithText(3, 2, "ab\xFE");
    ExpectScreen(screen, "\n\n  ab■   \n");
    ExpectScreen(screen, ScreenText(screen));
    // A line end opens each row: two reach row 2 and 23 more open rows 3 to 25.
    EXPECT_EQ(ScreenText(screen), "\n\n  ab■" + std::string(23, '\n'));
}

TEST(ExpectScreen, NamesTheRowThatDiffers) {
    const Screen screen = WithText(1, 25, "bottom");
    EXPECT_NONFATAL_FAILURE(ExpectScreen(screen, "\n"), "+ 25 |bottom");
    // The text is wanted on row 1 but stands on row 25, so row 1 is reported with its shown side
    // empty.
    EXPECT_NONFATAL_FAILURE(ExpectScreen(screen, "\nbottom"), "-  1 |bottom\n+  1 |\n");
    EXPECT_NONFATAL_FAILURE(ExpectScreen(WithText(1, 1, "a"), "\n b"), "- wanted, + shown");
}

TEST(ExpectScreen, RefusesAWantedScreenOfAnotherForm) {
    const Screen screen;
    EXPECT_NONFATAL_FAILURE(ExpectScreen(screen, "no line end first"), "begins with a line end");
    // The 26th line end opens a row 26, one more than the screen has.
    EXPECT_NONFATAL_FAILURE(ExpectScreen(screen, std::string(26, '\n') + "x"), "has 26 rows");
}

}  // namespace
}  // namespace devuva
