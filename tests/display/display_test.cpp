/*
 * Draws the status panel and the replay indicator through a Console on a scripted device, then
 * checks the text and colours left on its screen. The tests fill a SaverState by hand and call the
 * drawing functions directly, so no run of the saver and no record file is needed. Text is
 * compared as whole screens, which also catches characters left in the wrong place, while colours
 * are read cell by cell. Columns and rows count from 1: the panel sits at the right end of rows 1
 * to 3, the indicator on rows 1 and 25.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "display/replay_indicator.h"
#include "display/status_panel.h"
#include "support/expect_screen.h"
#include "support/scripted_device.h"

namespace devuva {
namespace {

using testing_support::ExpectScreen;

struct PanelFixture : testing::Test {
    // Must stay declared before the console, which is constructed from it: members are built in
    // declaration order.
    ScriptedDevice device;
    Console console{device};
    SaverState state;

    // The low four bits of a cell's attribute are its foreground colour; the mask drops the
    // background bits.
    uint8_t Fg(int column, int row) { return console.screen().At(column, row).attr & 0x0F; }
};

using StatusPanel = PanelFixture;

TEST_F(StatusPanel, ShowsModeDirectionPositionAndSwatch) {
    state.colouring.colourMode = 2;
    state.item.direction = 6;
    state.item.posX = 5;
    state.item.posY = 12;
    state.colouring.colour = 3;
    DrawStatus(state, state.banner, console);
    ExpectScreen(console.screen(), R"(
                                                                     Mod: 2 (6)
                                                                     Poz:  5,12
                                                                     Clr:   ■)");
    EXPECT_EQ(Fg(70, 1), 15);  // labels white
    EXPECT_EQ(Fg(75, 1), 14);  // mode yellow
    EXPECT_EQ(Fg(76, 2), 14);  // position yellow
    EXPECT_EQ(Fg(78, 1), 12);  // direction light red
    EXPECT_EQ(Fg(77, 3), 3);   // swatch in the current colour
    // The cursor and the colour are left for the next frame's item.
    EXPECT_EQ(console.screen().CursorColumn(), 79);
    // The direction digit at column 78 is drawn last, after the bracket at 79, so the cursor rests
    // on that bracket and light red is still set.
    EXPECT_EQ(console.screen().CursorRow(), 1);
    EXPECT_EQ(console.screen().Attr() & 0x0F, 12);
}

// The column's digits start at 75 and the comma belongs at 77, so the third digit of 200 lands on
// it; 130 then fills 78 to 80, the last cells of the row.
TEST_F(StatusPanel, WideNumbersRunOverTheirSlots) {
    state.item.posX = 200;
    state.item.posY = 130;
    state.colouring.colour = 0;
    DrawStatus(state, state.banner, console);
    // The column covers the comma.
    ExpectScreen(console.screen(), R"(
                                                                     Mod: 0 (0)
                                                                     Poz: 200130
                                                                     Clr:   ■)");
    EXPECT_EQ(Fg(77, 3), 0);  // a black swatch
}

// The position row for a column and a row, on the 80x25 screen and on one
// that takes the terminal's size (where a column of three digits keeps the
// comma); the rest of the panel stays as it is.
struct PositionCase {
    uint8_t column;
    uint8_t row;
    // True for the screen that takes the terminal's size; there the comma stays at 77 and a third
    // digit goes to the left, at 74.
    bool filled;
    const char* shown;
    // GoogleTest finds this by name to describe a failing case. The casts make the bytes print as
    // numbers, not characters.
    friend void PrintTo(const PositionCase& c, std::ostream* os) {
        *os << int{c.column} << "," << int{c.row} << (c.filled ? " filled" : "");
    }
};

// The same five positions in both layouts, on either side of each change in digit count; only
// columns from 100 up differ between the two.
const PositionCase kPositions[] = {
    {9, 1, false, "Poz:  9,1"},       {10, 1, false, "Poz: 10,1"},
    {99, 24, false, "Poz: 99,24"},    {100, 24, false, "Poz: 10024"},
    {255, 100, false, "Poz: 255100"}, {9, 1, true, "Poz:  9,1"},
    {10, 1, true, "Poz: 10,1"},       {99, 24, true, "Poz: 99,24"},
    {100, 24, true, "Poz:100,24"},    {255, 100, true, "Poz:255,100"},
};

// PanelFixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PanelPositions : public PanelFixture, public testing::WithParamInterface<PositionCase> {};

TEST_P(PanelPositions, StandBeforeAndAfterTheComma) {
    const PositionCase& c = GetParam();
    state.item.posX = c.column;
    state.item.posY = c.row;
    DrawStatus(state, state.banner, console, c.filled);
    ExpectScreen(console.screen(),
                 testing_support::ScreenOfRows({{1, std::string(69, ' ') + "Mod: 0 (0)"},
                                                {2, std::string(69, ' ') + c.shown},
                                                {3, std::string(69, ' ') + "Clr:   ■"}}));
}

INSTANTIATE_TEST_SUITE_P(Columns, PanelPositions, testing::ValuesIn(kPositions));

// 77,20 fills columns 75 to 79. The shorter 3,4 uses only 76 to 78, so the old 7 at 75 and 0 at 79
// must be blanked.
TEST_F(StatusPanel, RewritingClearsTheLastFramesDigits) {
    state.item.posX = 77;
    state.item.posY = 20;
    DrawStatus(state, state.banner, console);
    state.item.posX = 3;
    state.item.posY = 4;
    DrawStatus(state, state.banner, console);
    ExpectScreen(console.screen(), R"(
                                                                     Mod: 0 (0)
                                                                     Poz:  3,4
                                                                     Clr:   ■)");
}

TEST_F(StatusPanel, IsDrawnOverTheItem) {
    // The thirteen letters cover columns 68 to 80. Only A and B survive, so the panel also blanks
    // column 80, beyond its closing bracket.
    console.MoveCursor(68, 1);
    console.WriteText("ABCDEFGHIJKLM");
    DrawStatus(state, state.banner, console);
    ExpectScreen(console.screen(), R"(
                                                                   ABMod: 0 (0)
                                                                     Poz:  0,0
                                                                     Clr:   ■)");
}

// After frame k of a record of `lines` lines: the bottom row, with the
// marker in blue and the percentage in light blue, and the percentage kept.
struct ProgressCase {
    // Two lines make one frame, so the share is 200 * frame / lines: 20 lines and frame 1 give
    // 10%.
    int32_t lines;
    int32_t frame;
    std::string bar;
    int percent;
    friend void PrintTo(const ProgressCase& c, std::ostream* os) {
        *os << c.lines << " lines, frame " << c.frame;
    }
};

// Halves round to the even number: 16 lines give 12.5 and 37.5, shown as 12 and 38, and 400 lines
// give 0.5, shown as 0. Up to 100% the marker stands at column 4 plus half the percentage, so 38
// puts it at 23. Odd line counts can pass 100%, which moves the marker outside the brackets.
const ProgressCase kProgress[] = {
    {.lines = 20,
     .frame = 1,
     .bar = "  [     |                                             ]  10%",
     .percent = 10},
    {.lines = 20,
     .frame = 10,
     .bar = "  [                                                  |] 100%",
     .percent = 100},
    {.lines = 16,
     .frame = 1,
     .bar = "  [      |                                            ]  12%",
     .percent = 12},
    {.lines = 16,
     .frame = 3,
     .bar = "  [                   |                               ]  38%",
     .percent = 38},
    {.lines = 3,
     .frame = 2,
     .bar = "  [                                                   ]  133%         |",
     .percent = 133},
    {.lines = 400,
     .frame = 1,
     .bar = "  [|                                                  ]   0%",
     .percent = 0},
    {.lines = 1,
     .frame = 1,
     .bar = "  [                                                   ]| 200%",
     .percent = 200},
};

class ReplayProgress : public testing::TestWithParam<ProgressCase> {};

TEST_P(ReplayProgress, MarksTheShareOfFramesPlayed) {
    const ProgressCase& c = GetParam();
    ScriptedDevice device;
    Console console(device);
    SaverState state;
    state.replaying = true;
    state.progress.recordLines = c.lines;
    state.progress.framesPlayed = c.frame;
    state.banner.blinkCount = c.frame;
    DrawReplayIndicator(state.progress, state.banner, console);
    const Screen& screen = console.screen();
    ExpectScreen(screen, testing_support::ScreenOfRows({{1, "Prehravam ..."}, {25, c.bar}}));
    EXPECT_EQ(state.banner.percentDone, c.percent);
    // find counts from 0 and the screen from 1. The bar is plain ASCII, so a byte offset is also a
    // column offset.
    const int markerColumn = static_cast<int>(c.bar.find('|')) + 1;
    const int percentColumn = static_cast<int>(c.bar.find(std::to_string(c.percent) + "%")) + 1;
    EXPECT_EQ(screen.At(markerColumn, 25).attr & 0x0F, 1);
    EXPECT_EQ(screen.At(percentColumn, 25).attr & 0x0F, 9);
    // Columns 3 and 55 hold the brackets, which stay dark grey whatever the percentage.
    EXPECT_EQ(screen.At(3, 25).attr & 0x0F, 8);
    EXPECT_EQ(screen.At(55, 25).attr & 0x0F, 8);
}

INSTANTIATE_TEST_SUITE_P(Records, ReplayProgress, testing::ValuesIn(kProgress));

TEST(ReplayBanner, BlinksRedAndBlackTenFramesEach) {
    ScriptedDevice device;
    Console console(device);
    SaverState state;
    state.replaying = true;
    // Stands for 100 frames, so the 41 drawn below stay inside the record.
    state.progress.recordLines = 200;
    std::string colours;
    for (int frame = 1; frame <= 41; ++frame) {
        // Counted up before drawing, as the first frame is number 1: 1 to 10 are red, 11 to 20
        // black, and 41 starts red again.
        ++state.banner.blinkCount;
        ++state.progress.framesPlayed;
        DrawReplayIndicator(state.progress, state.banner, console);
        EXPECT_EQ(testing_support::ShownRow(console.screen(), 1), "Prehravam ...");
        colours += (console.screen().At(1, 1).attr & 0x0F) == 4 ? 'R' : 'B';
    }
    EXPECT_EQ(colours, std::string(10, 'R') + std::string(10, 'B') + std::string(10, 'R') +
                           std::string(10, 'B') + "R");
}

}  // namespace
}  // namespace devuva
