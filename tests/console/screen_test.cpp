/*
 * Checks the screen model alone, with no device or terminal: where codes written to it leave the
 * cursor, which cells they change, and in what attribute. Tests place the cursor, put codes and
 * then read cells and cursor back. Columns and rows count from 1, and a change of text colour
 * affects only what is written, scrolled in or cleared afterwards. The later tests repeat the
 * rules at other sizes and check what a resize keeps.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/case_name.h"
#include "support/expect_screen.h"

namespace devuva {
namespace {

using testing_support::ExpectScreen;
using testing_support::ScreenOfRows;

// Writes codes from a cell and reports where the cursor went.
struct Spot {
    int column;
    int row;
    bool operator==(const Spot&) const = default;
    friend void PrintTo(const Spot& s, std::ostream* os) { *os << s.column << "," << s.row; }
};

struct WriteCase {
    const char* name;
    Spot from;
    std::string codes;
    Spot to;
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

// The wrap happens at once and does not wait for the next character: from column 79, "a" and "b"
// fill 79 and 80 and the cursor is already at 1,6. On row 25 the same wrap scrolls, so the row
// stays 25.
const WriteCase kWrites[] = {
    {.name = "PlainText", .from = {10, 5}, .codes = "abc", .to = {13, 5}},
    {.name = "WrapAfterColumn80", .from = {79, 5}, .codes = "ab", .to = {1, 6}},
    {.name = "CarriageReturn", .from = {40, 5}, .codes = "\r", .to = {1, 5}},
    {.name = "LineFeedKeepsColumn", .from = {40, 5}, .codes = "\n", .to = {40, 6}},
    {.name = "BackspaceStopsAtColumn1", .from = {2, 5}, .codes = "\b\b\b", .to = {1, 5}},
    {.name = "BellDoesNotMove", .from = {7, 7}, .codes = "\a", .to = {7, 7}},
    {.name = "LineFeedOnRow25Scrolls", .from = {5, 25}, .codes = "\n", .to = {5, 25}},
    {.name = "WrapOnRow25Scrolls", .from = {80, 25}, .codes = "X", .to = {1, 25}},
};

class ScreenWrites : public testing::TestWithParam<WriteCase> {};

TEST_P(ScreenWrites, LeaveTheCursorWhereTheOldConsoleDid) {
    const WriteCase& c = GetParam();
    Screen screen;
    screen.MoveCursor(static_cast<uint8_t>(c.from.column), static_cast<uint8_t>(c.from.row));
    for (char code : c.codes)
        screen.Put(static_cast<uint8_t>(code));
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ((Spot{screen.CursorColumn(), screen.CursorRow()}), c.to);
}

INSTANTIATE_TEST_SUITE_P(Rules, ScreenWrites, testing::ValuesIn(kWrites),
                         testing_support::CaseName());

TEST(Screen, IgnoresMovesOutsideTheScreen) {
    Screen screen;
    screen.MoveCursor(10, 10);
    // A move with one bad coordinate is dropped whole: after 0,5 the row is still 10, not 5.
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
    ExpectScreen(screen, "\n");
    // Placed again because the control codes moved the cursor: from 5,3 the backspace went to
    // column 4, the line feed to row 4 and the carriage return to column 1.
    screen.MoveCursor(5, 3);
    screen.Put(1);
    screen.Put(254);
    ExpectScreen(screen, R"(


    ☺■)");
}

TEST(Screen, ScrollMovesRowsUpAndFillsRow25InTheCurrentAttribute) {
    // The attribute's high half is the background, so colour 14 makes 0x10 into 0x1E. Row 25 must
    // come in with that, not with the attribute the screen began in.
    Screen screen(0x10);  // found in black on blue
    screen.MoveCursor(1, 1);
    screen.Put('A');
    screen.MoveCursor(1, 2);
    screen.Put('B');
    screen.SetTextColour(14);
    screen.MoveCursor(80, 25);
    screen.Put('Z');  // the wrap from the last cell scrolls once
    // One scroll takes A off the top, B from row 2 to row 1, and Z from row 25 to row 24.
    ExpectScreen(screen, ScreenOfRows({{1, "B"}, {24, std::string(79, ' ') + "Z"}}));
    EXPECT_EQ(screen.At(80, 24), (Cell{'Z', 0x1E}));
    EXPECT_EQ(screen.At(1, 25), (Cell{' ', 0x1E}));
    EXPECT_EQ(screen.At(80, 25), (Cell{' ', 0x1E}));
}

TEST(Screen, ClearFillsWithTheWholeAttributeAndHomesTheCursor) {
    Screen screen(0x4F);  // found in white on red
    screen.SetTextColour(14);
    screen.MoveCursor(30, 20);
    screen.Put('x');
    screen.Clear();
    ExpectScreen(screen, "\n");
    // Cells never written get the new attribute too, as the far corner below shows.
    EXPECT_EQ(screen.At(1, 1), (Cell{' ', 0x4E}));
    EXPECT_EQ(screen.At(30, 20), (Cell{' ', 0x4E}));
    EXPECT_EQ(screen.At(80, 25), (Cell{' ', 0x4E}));
    EXPECT_EQ(screen.CursorColumn(), 1);
    EXPECT_EQ(screen.CursorRow(), 1);
}

TEST(Screen, StartsInTheAttributeUnderTheCursorWithoutBlink) {
    const Screen screen(0xC7);  // found blinking, light grey on red
    // Only the attribute for new text loses the blink bit (0xC7 less 0x80 is 0x47); the cells
    // already there keep theirs.
    EXPECT_EQ(screen.Attr(), 0x47);
    EXPECT_EQ(screen.At(1, 1), (Cell{' ', 0xC7}));
    EXPECT_EQ(Screen().Attr(), Screen::kStartAttr);
}

TEST(Screen, SetTextColourKeepsTheBackground) {
    Screen screen(0x47);
    screen.SetTextColour(14);
    EXPECT_EQ(screen.Attr(), 0x4E);
    // Without the mask, bit 4 would spill into the background and give 0x5F.
    screen.SetTextColour(0x1F);  // only the low four bits are a colour
    EXPECT_EQ(screen.Attr(), 0x4F);
}

// A screen of another size keeps the same rules at its own edges.
TEST(ScreenOfTheTerminalsSize, MovesWrapsScrollsAndClearsAtItsOwnEdges) {
    Screen screen;
    screen.Resize({132, 43});
    screen.MoveCursor(10, 10);
    // Each pair is just outside one edge: one column too many, one row too many, and column 0.
    for (auto [column, row] : {std::pair{133, 5}, {5, 44}, {0, 5}}) {
        screen.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
        EXPECT_EQ(screen.CursorColumn(), 10) << column << "," << row;
    }
    screen.MoveCursor(104, 25);  // beyond the 80x25 screen, on this one
    EXPECT_EQ(screen.CursorColumn(), 104);
    screen.MoveCursor(1, 1);
    screen.Put('T');
    screen.SetTextColour(14);
    screen.MoveCursor(131, 43);
    screen.Put('a');
    screen.Put('b');  // column 132 of the last row: the wrap scrolls once
    EXPECT_EQ(screen.CursorColumn(), 1);
    EXPECT_EQ(screen.CursorRow(), 43);
    // Both letters were written on row 43, so finding them on row 42 shows a single scroll.
    EXPECT_EQ(screen.At(131, 42).code, 'a');
    EXPECT_EQ(screen.At(132, 42).code, 'b');
    EXPECT_EQ(screen.At(132, 43), (Cell{' ', 0x0E}));
    EXPECT_EQ(screen.At(1, 1).code, ' ') << "row 1 scrolled off";
    screen.Clear();
    EXPECT_EQ(screen.At(132, 43), (Cell{' ', 0x0E}));
    EXPECT_EQ(screen.At(131, 42), (Cell{' ', 0x0E}));
}

struct ResizeCase {
    const char* name;
    ScreenSize to;
    // Placed while the screen is 80x25, before the resize under test.
    Spot cursor;    // before
    Spot cursorTo;  // after
    friend void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }
};

// A cursor the new size still holds stays where it is. One whose row is gone goes home and is not
// moved to the nearest edge: from 5,25 on a 24-row screen it lands on 1,1, not 5,24.
const ResizeCase kScreenResizes[] = {
    {.name = "Grows", .to = {132, 43}, .cursor = {80, 25}, .cursorTo = {80, 25}},
    {.name = "GrowsWider", .to = {255, 25}, .cursor = {40, 10}, .cursorTo = {40, 10}},
    {.name = "GrowsTaller", .to = {80, 255}, .cursor = {40, 10}, .cursorTo = {40, 10}},
    {.name = "ShrinksWithTheCursorInside",
     .to = {80, 24},
     .cursor = {80, 24},
     .cursorTo = {80, 24}},
    {.name = "ShrinksUnderTheCursorsRow", .to = {80, 24}, .cursor = {5, 25}, .cursorTo = {1, 1}},
    {.name = "ShrinksUnderTheCursorsColumn",
     .to = {100, 40},
     .cursor = {120, 3},
     .cursorTo = {1, 1}},
};

class ScreenResizes : public testing::TestWithParam<ResizeCase> {};

// Each cell holds a code made from its place, so a cell that moved shows.
TEST_P(ScreenResizes, KeepWhatFitsAtItsPlaceAndFillTheRestInTheCurrentAttribute) {
    const ResizeCase& c = GetParam();
    Screen screen;
    // Filled larger than 80x25 and then cut down, so that growing again would show any old cell
    // that came back from beyond the cut.
    screen.Resize({120, 40});
    const auto codeAt = [](int column, int row) {
        // Gives codes 33 to 122, never a blank or a control code, so a kept cell cannot pass for a
        // filled one. Cell 1,1 gets 33 + 20 = 53.
        return static_cast<uint8_t>('!' + (column * 7 + row * 13) % 90);
    };
    for (int row = 1; row <= 40; ++row) {
        screen.MoveCursor(1, static_cast<uint8_t>(row));
        // The last cell is left out because writing it would wrap on the last row and scroll
        // everything up by one.
        for (int column = 1; column <= 120 && !(row == 40 && column == 120); ++column)
            screen.Put(codeAt(column, row));
    }
    screen.Resize({80, 25});
    screen.MoveCursor(static_cast<uint8_t>(c.cursor.column), static_cast<uint8_t>(c.cursor.row));
    // Set after the filling, so kept cells still carry 0x07 while cells added by the resize show
    // 0x0C.
    screen.SetTextColour(12);
    screen.Resize(c.to);
    // Stops here on a wrong size, since the loops below read cells up to that size.
    ASSERT_EQ(screen.Size(), c.to);
    for (int row = 1; row <= c.to.rows; ++row) {
        for (int column = 1; column <= c.to.columns; ++column) {
            const Cell want =
                column <= 80 && row <= 25 ? Cell{codeAt(column, row), 0x07} : Cell{' ', 0x0C};
            // Asserted, so that one misplaced row ends the test with its first cell and does not
            // report thousands.
            ASSERT_EQ(screen.At(column, row), want) << column << "," << row;
        }
    }
    EXPECT_EQ((Spot{screen.CursorColumn(), screen.CursorRow()}), c.cursorTo);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenResizes, testing::ValuesIn(kScreenResizes),
                         testing_support::CaseName());

// Too small on either side gives no size at all, however large the other side is: 200x23 is
// refused. Too large is cut on that side alone, so 300x50 becomes 255x50; 255 is also the highest
// coordinate a uint8_t can hold.
TEST(FillingScreen, TakesTheTerminalsSizeUpTo255AndNothingBelow80x24) {
    struct Case {
        int columns, rows;
        std::optional<ScreenSize> want;
    };
    for (const Case& c : {Case{79, 50, std::nullopt}, Case{200, 23, std::nullopt},
                          Case{80, 24, ScreenSize{80, 24}}, Case{132, 43, ScreenSize{132, 43}},
                          Case{300, 50, ScreenSize{255, 50}}, Case{90, 1000, ScreenSize{90, 255}}})
        EXPECT_EQ(FillingScreen(c.columns, c.rows), c.want) << c.columns << "x" << c.rows;
}

}  // namespace
}  // namespace devuva
