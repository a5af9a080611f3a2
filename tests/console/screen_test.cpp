#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace devuva {
namespace {

// Writes codes at (column,row) and reports the cursor afterwards.
struct WriteCase {
    const char* name;
    uint8_t column;
    uint8_t row;
    std::string codes;
    int wantColumn;
    int wantRow;
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

class ScreenWrites : public testing::TestWithParam<WriteCase> {};

TEST_P(ScreenWrites, LeaveTheCursorWhereTheOldConsoleDid) {
    const WriteCase& c = GetParam();
    Screen screen;
    screen.MoveCursor(c.column, c.row);
    for (char code : c.codes)
        screen.Put(static_cast<uint8_t>(code));
    EXPECT_EQ(screen.CursorColumn(), c.wantColumn);
    EXPECT_EQ(screen.CursorRow(), c.wantRow);
}

INSTANTIATE_TEST_SUITE_P(Rules, ScreenWrites,
                         testing::Values(WriteCase{"PlainText", 10, 5, "abc", 13, 5},
                                         WriteCase{"WrapAfterColumn80", 79, 5, "ab", 1, 6},
                                         WriteCase{"CarriageReturn", 40, 5, "\r", 1, 5},
                                         WriteCase{"LineFeedKeepsColumn", 40, 5, "\n", 40, 6},
                                         WriteCase{"BackspaceStopsAtColumn1", 2, 5, "\b\b\b", 1, 5},
                                         WriteCase{"BellDoesNotMove", 7, 7, "\a", 7, 7},
                                         WriteCase{"LineFeedOnRow25Scrolls", 5, 25, "\n", 5, 25},
                                         WriteCase{"WrapOnRow25Scrolls", 80, 25, "X", 1, 25}),
                         [](const testing::TestParamInfo<WriteCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Screen, IgnoresMovesOutsideTheScreen) {
    Screen screen;
    screen.MoveCursor(10, 10);
    for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {255, 255}}) {
        screen.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
        EXPECT_EQ(screen.CursorColumn(), 10) << column << "," << row;
        EXPECT_EQ(screen.CursorRow(), 10) << column << "," << row;
    }
    screen.MoveCursor(80, 25);
    EXPECT_EQ(screen.CursorColumn(), 80);
    EXPECT_EQ(screen.CursorRow(), 25);
}

TEST(Screen, ControlCodesShowNoGlyphOtherCodesDo) {
    Screen screen;
    screen.MoveCursor(5, 3);
    for (uint8_t code : {uint8_t{7}, uint8_t{8}, uint8_t{10}, uint8_t{13}})
        screen.Put(code);
    EXPECT_EQ(screen.TextDump(), Screen().TextDump());
    screen.MoveCursor(5, 3);
    screen.Put(1);
    screen.Put(254);
    EXPECT_EQ(screen.At(5, 3).code, 1);
    EXPECT_EQ(screen.At(6, 3).code, 254);
}

TEST(Screen, ScrollMovesRowsUpAndFillsRow25InTheCurrentAttribute) {
    Screen screen;
    screen.MoveCursor(1, 1);
    screen.Put('A');
    screen.MoveCursor(1, 2);
    screen.Put('B');
    screen.SetAttr(0x1E);
    screen.MoveCursor(80, 25);
    screen.Put('Z');  // the wrap from the last cell scrolls once
    EXPECT_EQ(screen.At(1, 1).code, 'B');
    EXPECT_EQ(screen.At(80, 24), (Cell{'Z', 0x1E}));
    EXPECT_EQ(screen.At(1, 25), (Cell{' ', 0x1E}));
    EXPECT_EQ(screen.At(80, 25), (Cell{' ', 0x1E}));
}

TEST(Screen, ClearFillsWithTheWholeAttributeAndHomesTheCursor) {
    Screen screen;
    screen.SetAttr(0x4F);
    screen.MoveCursor(30, 20);
    screen.Clear();
    EXPECT_EQ(screen.At(1, 1), (Cell{' ', 0x4F}));
    EXPECT_EQ(screen.At(80, 25), (Cell{' ', 0x4F}));
    EXPECT_EQ(screen.CursorColumn(), 1);
    EXPECT_EQ(screen.CursorRow(), 1);
}

TEST(Screen, SetTextColourKeepsBackgroundAndClearsBlink) {
    Screen screen;
    screen.SetAttr(0xC7);  // blink, red background, light grey
    screen.SetTextColour(14);
    EXPECT_EQ(screen.Attr(), 0x4E);
    screen.SetTextColour(0x1F);  // only the low four bits are a colour
    EXPECT_EQ(screen.Attr(), 0x4F);
}

}  // namespace
}  // namespace devuva
