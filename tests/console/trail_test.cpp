// The fading trail on the console: what the trailed text writes stays its
// frames and then becomes a light grey blank; any other write takes a cell
// out; scrolls and changes of size carry the counts with their cells.
#include "console/trail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/console.h"
#include "support/scripted_device.h"

namespace devuva {
namespace {

struct TrailOnTheConsole : testing::Test {
    ScriptedDevice device;
    Console console{device};

    void TrailedAt(int column, int row, std::string_view text) {
        console.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
        console.WriteTrailed(text);
    }
    void WrittenAt(int column, int row, std::string_view text) {
        console.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
        console.WriteText(text);
    }
    // A cleared screen in light red whose trailed cells stay `frames` frames.
    void KeepTrailOnAClearScreen(uint32_t frames) {
        console.SetTextColour(12);
        console.ClearScreen();
        console.KeepTrail(frames);
    }
    const Cell& At(int column, int row) { return console.screen().At(column, row); }
    // Frames started, each with the trail's ageing.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            console.AgeTrail();
    }
};

constexpr Cell kFaded{' ', 0x07};

struct KeptCase {
    uint32_t frames;  // 0: no trail kept
    int fadesAt;      // frame starts until the text is gone; 0: never
    friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.frames << " frames"; }
};

const KeptCase kKept[] = {{0, 0}, {1, 1}, {2, 2}, {5, 5}, {100000, 100000}};

class TrailFrames : public TrailOnTheConsole, public testing::WithParamInterface<KeptCase> {};

// "abc" written in a frame is there for the next N - 1 frame starts and a
// blank from the N-th on; "c" written again in the next frame stays one more.
TEST_P(TrailFrames, TheTextStaysItsFramesThenFadesToALightGreyBlank) {
    const KeptCase& c = GetParam();
    if (c.frames != 0) console.KeepTrail(c.frames);
    console.SetTextColour(12);
    TrailedAt(10, 5, "abc");
    const int last = c.fadesAt == 0 ? 300 : c.fadesAt + 1;
    for (int start = 1; start <= last; ++start) {
        Frames(1);
        if (start == 1) {
            console.SetTextColour(3);
            TrailedAt(12, 5, "c");
        }
        const bool kept = c.fadesAt == 0 || start < c.fadesAt;
        const bool keptAgain = c.fadesAt == 0 || start < c.fadesAt + 1;
        ASSERT_EQ(At(10, 5), (kept ? Cell{'a', 0x0C} : kFaded)) << "start " << start;
        ASSERT_EQ(At(11, 5), (kept ? Cell{'b', 0x0C} : kFaded)) << "start " << start;
        ASSERT_EQ(At(12, 5), (keptAgain ? Cell{'c', 0x03} : kFaded)) << "start " << start;
    }
    EXPECT_EQ(console.screen().Attr(), 0x03) << "the colour set stays";
}

INSTANTIATE_TEST_SUITE_P(Kept, TrailFrames, testing::ValuesIn(kKept));

TEST_F(TrailOnTheConsole, AnyOtherWriteTakesTheCellOut) {
    KeepTrailOnAClearScreen(3);
    TrailedAt(10, 5, "abcdefgh");
    TrailedAt(1, 9, "row nine");
    console.SetTextColour(14);
    WrittenAt(10, 5, "P");
    console.WriteChar('Q');
    console.WriteNumber(7);
    console.screen().Blank(13, 5, 2);
    Frames(3);
    EXPECT_EQ(At(10, 5), (Cell{'P', 0x0E}));
    EXPECT_EQ(At(11, 5), (Cell{'Q', 0x0E}));
    EXPECT_EQ(At(12, 5), (Cell{'7', 0x0E}));
    EXPECT_EQ(At(13, 5), (Cell{' ', 0x0E}));
    EXPECT_EQ(At(14, 5), (Cell{' ', 0x0E}));
    EXPECT_EQ(At(15, 5), kFaded);
    EXPECT_EQ(At(17, 5), kFaded);
    EXPECT_EQ(At(1, 9), kFaded);
    // A clear takes out every cell.
    TrailedAt(1, 9, "row nine");
    console.ClearScreen();
    Frames(3);
    EXPECT_EQ(At(1, 9), (Cell{' ', 0x0E}));
}

// The "X" in the last cell scrolls the screen: each count goes up a row with
// its cell, and the new last row has none.
TEST_F(TrailOnTheConsole, AScrollCarriesTheCountsWithTheCells) {
    KeepTrailOnAClearScreen(3);
    TrailedAt(7, 1, "gone");
    TrailedAt(5, 10, "a");
    WrittenAt(7, 2, "kept");
    TrailedAt(1, 25, "last");
    Frames(1);
    TrailedAt(80, 25, "X");  // frame 2, and the scroll
    ASSERT_EQ(At(5, 9).code, 'a');
    ASSERT_EQ(At(7, 1).code, 'k');
    Frames(2);  // the start of frame 4: frame 1's cells fade
    EXPECT_EQ(At(5, 9), kFaded);
    EXPECT_EQ(At(1, 24), kFaded);
    EXPECT_EQ(At(7, 1), (Cell{'k', 0x0C}));
    EXPECT_EQ(At(1, 25), (Cell{' ', 0x0C}));
    EXPECT_EQ(At(80, 24), (Cell{'X', 0x0C}));
    Frames(1);
    EXPECT_EQ(At(80, 24), kFaded);
}

// A screen that takes the terminal's size keeps what fits at its place; the
// counts stay with those cells, and every new cell has none.
TEST_F(TrailOnTheConsole, AChangeOfSizeKeepsTheCountsAtTheirCells) {
    Screen& screen = console.screen();
    KeepTrailOnAClearScreen(4);
    TrailedAt(10, 5, "a");
    TrailedAt(70, 20, "b");
    TrailedAt(80, 24, "c");
    screen.Resize({132, 43});
    Frames(1);
    TrailedAt(100, 40, "d");
    screen.Resize({90, 30});
    screen.Resize({90, 42});
    console.SetTextColour(9);
    screen.Resize({120, 42});
    Frames(2);
    const Screen before = screen;
    Frames(1);
    for (int row = 1; row <= 42; ++row) {
        for (int column = 1; column <= 120; ++column) {
            const bool fades = (column == 10 && row == 5) || (column == 70 && row == 20) ||
                               (column == 80 && row == 24);
            ASSERT_EQ(At(column, row), fades ? kFaded : before.At(column, row))
                << column << "," << row;
        }
    }
    // What left the screen left the trail: nothing more fades.
    const Screen faded = screen;
    Frames(1);
    EXPECT_TRUE(std::ranges::equal(screen.AllCells(), faded.AllCells()));
}

}  // namespace
}  // namespace devuva
