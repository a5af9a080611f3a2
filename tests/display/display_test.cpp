#include <gtest/gtest.h>

#include "console/console.h"
#include "display/replay_indicator.h"
#include "display/status_panel.h"
#include "support/scripted_device.h"

namespace devuva {
namespace {

struct PanelFixture : testing::Test {
    ScriptedDevice device;
    Console console{device};
    SaverState state;

    std::string Panel(int row) { return console.screen().RowText(row).substr(69); }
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
    EXPECT_EQ(Panel(1), "Mod: 2 (6) ");
    EXPECT_EQ(Panel(2), "Poz:  5,12 ");
    EXPECT_EQ(Panel(3), "Clr:   ?   ");  // the swatch is code 254
    EXPECT_EQ(console.screen().At(77, 3).code, 254);
    EXPECT_EQ(Fg(70, 1), 15);  // labels white
    EXPECT_EQ(Fg(75, 1), 14);  // mode yellow
    EXPECT_EQ(Fg(76, 2), 14);  // position yellow
    EXPECT_EQ(Fg(78, 1), 12);  // direction light red
    EXPECT_EQ(Fg(77, 3), 3);   // swatch in the current colour
    // The cursor and the colour are left for the next frame's item.
    EXPECT_EQ(console.screen().CursorColumn(), 79);
    EXPECT_EQ(console.screen().CursorRow(), 1);
    EXPECT_EQ(console.screen().Attr() & 0x0F, 12);
}

TEST_F(StatusPanel, WideNumbersRunOverTheirSlots) {
    state.item.posX = 200;
    state.item.posY = 130;
    state.colouring.colour = 0;
    DrawStatus(state, state.banner, console);
    EXPECT_EQ(Panel(2), "Poz: 200130");  // the column covers the comma
    EXPECT_EQ(Fg(77, 3), 0);             // a black swatch
}

TEST_F(StatusPanel, RewritingClearsTheLastFramesDigits) {
    state.item.posX = 77;
    state.item.posY = 20;
    DrawStatus(state, state.banner, console);
    state.item.posX = 3;
    state.item.posY = 4;
    DrawStatus(state, state.banner, console);
    EXPECT_EQ(Panel(2), "Poz:  3,4  ");
}

TEST_F(StatusPanel, IsDrawnOverTheItem) {
    console.MoveCursor(68, 1);
    console.WriteText("ABCDEFGHIJKLM");
    DrawStatus(state, state.banner, console);
    EXPECT_EQ(console.screen().RowText(1).substr(67), "ABMod: 0 (0) ");
}

// After frame k of a record of `lines` lines: where the marker stands, the
// percentage and where it starts.
struct ProgressCase {
    int32_t lines;
    int32_t frame;
    int markerColumn;
    int percent;
    int percentColumn;
    friend void PrintTo(const ProgressCase& c, std::ostream* os) {
        *os << c.lines << " lines, frame " << c.frame;
    }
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
    EXPECT_EQ(screen.At(c.markerColumn, 25).code, '|');
    EXPECT_EQ(screen.At(c.markerColumn, 25).attr & 0x0F, 1);
    EXPECT_EQ(state.banner.percentDone, c.percent);
    const std::string percent = std::to_string(c.percent) + "%";
    EXPECT_EQ(screen.RowText(25).substr(c.percentColumn - 1, percent.size()), percent);
    EXPECT_EQ(screen.At(c.percentColumn, 25).attr & 0x0F, 9);
    EXPECT_EQ(screen.At(3, 25).code, '[');
    EXPECT_EQ(screen.At(55, 25).code, ']');
    EXPECT_EQ(screen.At(3, 25).attr & 0x0F, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ReplayProgress,
    testing::Values(ProgressCase{20, 1, 9, 10, 58}, ProgressCase{20, 10, 54, 100, 57},
                    ProgressCase{16, 1, 10, 12, 58}, ProgressCase{16, 3, 23, 38, 58},
                    ProgressCase{3, 2, 71, 133, 58}, ProgressCase{400, 1, 4, 0, 59},
                    ProgressCase{1, 1, 56, 200, 58}));

TEST(ReplayBanner, BlinksRedAndBlackTenFramesEach) {
    ScriptedDevice device;
    Console console(device);
    SaverState state;
    state.replaying = true;
    state.progress.recordLines = 200;
    std::string colours;
    for (int frame = 1; frame <= 41; ++frame) {
        ++state.banner.blinkCount;
        ++state.progress.framesPlayed;
        DrawReplayIndicator(state.progress, state.banner, console);
        EXPECT_EQ(console.screen().RowText(1).substr(0, 13), "Prehravam ...");
        colours += (console.screen().At(1, 1).attr & 0x0F) == 4 ? 'R' : 'B';
    }
    EXPECT_EQ(colours, std::string(10, 'R') + std::string(10, 'B') + std::string(10, 'R') +
                           std::string(10, 'B') + "R");
}

}  // namespace
}  // namespace devuva
