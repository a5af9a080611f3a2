// Whole runs on a screen that takes the terminal's size: the motion, the
// kept-inside field, the panel and the replay's bar follow the size; a
// terminal of 80x25 gives the run without it; a resize is taken at the next
// wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/random.h"
#include "support/case_name.h"
#include "support/expect_screen.h"
#include "support/golden.h"
#include "support/saver_run.h"
#include "support/settings.h"

namespace devuva {
namespace {

using testing_support::LiveRunOf;
using testing_support::ReadFile;
using testing_support::SaverRig;
using testing_support::ScreenText;
using testing_support::ShownRow;
using testing_support::WriteFile;

constexpr int kFrames = 2000;

RunSettings Filling(uint8_t mode, const std::string& text = "X", bool keepInside = false) {
    RunSettings settings = LiveRunOf(mode, text);
    settings.keepInside = keepInside;
    settings.fill = true;
    return settings;
}

// From frame `atFrame` on, the screen is `size`.
struct SizeFrom {
    int atFrame;
    ScreenSize size;
};

// The wandering motion of the "X" written out again, apart from the
// program's own: a start below W and H, runs of a direction, one step, and
// the border checks at 0, 1, W-1 and H-1, the screen's size taken anew at
// every frame. The record it would leave, kFrames frames long.
std::vector<int> MotionOracle(Random random, const std::vector<SizeFrom>& sizes) {
    const auto sizeAt = [&](int frame) {
        ScreenSize size = sizes.front().size;
        for (const SizeFrom& from : sizes)
            if (frame >= from.atFrame) size = from.size;
        return size;
    };
    constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    int x = 0, y = 0, direction = 0, length = 0;
    const ScreenSize first = sizeAt(0);
    do {
        x = RandomBelow(random, static_cast<uint16_t>(first.columns));
        y = RandomBelow(random, static_cast<uint16_t>(first.rows));
    } while (x == 0 || y == 0);
    const auto pick = [&] {
        direction = RandomBelow(random, 8);
        length = RandomBelow(random, 80);
    };
    const auto among = [](int d, std::initializer_list<int> set) {
        return std::find(set.begin(), set.end(), d) != set.end();
    };
    const auto redrawWhile = [&](std::initializer_list<int> set) {
        do
            pick();
        while (among(direction, set));
    };
    const auto redrawUntil = [&](std::initializer_list<int> set) {
        do
            pick();
        while (!among(direction, set));
    };
    std::vector<int> record;
    int frame = 0;
    while (frame < kFrames) {
        pick();
        const int run = length;
        for (int i = 0; i < run && frame < kFrames; ++i, ++frame) {
            record.push_back(x);
            record.push_back(y);
            const ScreenSize size = sizeAt(frame);
            const int right = size.columns - 1, bottom = size.rows - 1;
            x = (x + kDx[direction]) & 0xFF;
            y = (y + kDy[direction]) & 0xFF;
            if (x == 0) x = 1;
            if (y == 0) y = 1;
            if (x == 1) redrawWhile({5, 6, 7});
            if (x == right) redrawWhile({1, 2, 3});
            if (y == 1) redrawWhile({0, 1, 7});
            if (y == bottom) redrawWhile({3, 4, 5});
            if (y == 1 && x == 1) redrawUntil({2, 3, 4});
            if (y == 1 && x == right) redrawUntil({4, 5, 6});
            if (y == bottom && x == 1) redrawUntil({0, 1, 2});
            if (y == bottom && x == right) redrawUntil({0, 6, 7});
        }
    }
    return record;
}

// The first cell of a text of `length` at (x, y) outside columns 1 to W-1
// (1 to W for a text of W or more) and rows 1 to H-1, or "".
std::string CellOutside(int x, int y, std::size_t length, ScreenSize size) {
    const int lastColumn =
        static_cast<int>(length) <= size.columns - 1 ? size.columns - 1 : size.columns;
    int column = x, row = y;
    for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
        if (column < 1 || column > lastColumn || row < 1 || row > size.rows - 1)
            return "cell " + std::to_string(i) + " at " + std::to_string(column) + "," +
                   std::to_string(row);
        if (++column > size.columns) {
            column = 1;
            ++row;
        }
    }
    return "";
}

struct SizeCase {
    const char* name;
    ScreenSize size;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

const SizeCase kSizes[] = {
    {"Least", {80, 24}},
    {"Wide", {132, 43}},
    {"Widest", {255, 100}},
};

class FillSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(FillSizes, TheRecordIsTheMotionOnTheWholeScreen) {
    const ScreenSize size = GetParam().size;
    SaverRig rig;
    rig.device.Fill(size.columns, size.rows).StopAt((kFrames - 1) * 100);
    rig.settings = Filling(3);
    rig.Run();
    ASSERT_FALSE(rig.end);
    EXPECT_EQ(rig.device.shown.Size(), size);
    EXPECT_EQ(SaverRig::RecordNumbers(), MotionOracle(rig.SeededRandom(), {{0, size}}));
}

TEST_P(FillSizes, KeptInsideEveryCellDrawnLiesOnTheScreen) {
    const ScreenSize size = GetParam().size;
    const auto columns = static_cast<std::size_t>(size.columns);
    // Texts are at most 126 characters long: one that fills all but the
    // last column, and one that wraps, where the screen is that narrow.
    std::vector<std::string> texts = {"X", std::string(20, 'm'),
                                      std::string(std::min<std::size_t>(columns - 1, 126), 'm')};
    if (columns + 3 <= 126) texts.push_back(std::string(columns + 3, 'm'));
    for (const std::string& text : texts) {
        for (uint8_t mode : {uint8_t{0}, uint8_t{2}}) {
            SaverRig rig;
            rig.device.SetTime({7, 11, mode, static_cast<uint8_t>(text.size() % 100)});
            rig.device.Fill(size.columns, size.rows).StopAt((kFrames - 1) * 100);
            rig.settings = Filling(mode, text, true);
            rig.Run();
            ASSERT_FALSE(rig.end);
            const std::vector<int> numbers = SaverRig::RecordNumbers();
            ASSERT_EQ(numbers.size(), 2u * kFrames);
            const std::size_t length = text == "X" ? 1 : text.size();
            for (std::size_t i = 0; i < numbers.size(); i += 2) {
                const std::string outside = CellOutside(numbers[i], numbers[i + 1], length, size);
                ASSERT_EQ(outside, "")
                    << "length " << length << ", mode " << int{mode} << ", frame " << i / 2;
            }
        }
    }
}

// A replay of three frames: the banner top left, the panel in the top-right
// corner, the bar on the last row.
TEST_P(FillSizes, PanelInTheCornerAndTheReplaysBarOnTheLastRow) {
    const SizeCase& c = GetParam();
    SaverRig rig;
    WriteFile("Devuva.pos", "40\r\n12\r\n41\r\n13\r\n120\r\n30\r\n");
    rig.device.Fill(c.size.columns, c.size.rows);
    rig.settings = Filling(0);
    rig.settings.preset.replay = true;
    rig.Run();
    ASSERT_FALSE(rig.end) << "the replay waits for a key after its last frame";
    const Screen& last = rig.device.seenAtWait;
    ASSERT_EQ(last.Size(), c.size);
    const std::string pad(static_cast<std::size_t>(c.size.columns - 80), ' ');
    EXPECT_EQ(ShownRow(last, 1), "Prehravam ..." + std::string(56, ' ') + pad + "Mod: 0 (0)");
    EXPECT_EQ(ShownRow(last, 2).substr(static_cast<std::size_t>(c.size.columns - 11)),
              "Poz:120,30");
    EXPECT_EQ(last.At(c.size.columns - 3, 3).code, 0xFE);
    EXPECT_EQ(ShownRow(last, c.size.rows), "  [" + std::string(50, ' ') + "|] 100%");
    // Column 120, row 30 is on the wide screens only; on 80 columns the move
    // is ignored and the "X" goes to the corner, under the banner.
    if (c.size.columns >= 120 && c.size.rows >= 30) {
        EXPECT_EQ(last.At(120, 30).code, 'X');
    }
    testing_support::ExpectGolden(std::string("fill_replay_") + c.name + ".screen",
                                  ScreenText(last) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Sizes, FillSizes, testing::ValuesIn(kSizes), testing_support::CaseName());

// An empty record counts one line, so its one frame puts the marker at
// column 104: ignored on 80 columns, where the "|" goes behind the "]", and
// drawn there on a screen wide enough; in the last cell of the last row it
// scrolls the screen, as any write there does.
TEST(Fill, TheMarkerBeyondColumn80IsDrawnWhereTheScreenHasIt) {
    struct Case {
        int columns, markerColumn, markerRow;
    };
    for (const Case& c :
         {Case{80, 56, 30}, Case{103, 56, 30}, Case{104, 104, 29}, Case{132, 104, 30}}) {
        SaverRig rig;
        WriteFile("Devuva.pos", "");
        rig.device.Fill(c.columns, 30);
        rig.settings = Filling(0);
        rig.settings.preset.replay = true;
        rig.Run();
        const Screen& last = rig.device.seenAtWait;
        ASSERT_EQ(last.Columns(), c.columns);
        EXPECT_EQ(last.At(c.markerColumn, c.markerRow).code, '|') << c.columns << " columns";
        EXPECT_EQ(ShownRow(last, 30).substr(57, 4), "200%") << c.columns << " columns";
    }
}

TEST(Fill, OnATerminalOf80x25TheRunIsTheRunWithoutIt) {
    for (uint8_t mode = 0; mode < 4; ++mode) {
        std::string record;
        Screen shown;
        {
            SaverRig plain;
            plain.settings = Filling(mode, "Hi there");
            plain.settings.fill = false;
            plain.device.StopAt(3000 * 100);
            plain.Run();
            record = ReadFile("Devuva.pos");
            shown = plain.device.shown;
        }
        SaverRig filled;
        filled.settings = Filling(mode, "Hi there");
        filled.device.Fill(80, 25).StopAt(3000 * 100);
        filled.Run();
        EXPECT_EQ(ReadFile("Devuva.pos"), record) << "mode " << int{mode};
        EXPECT_EQ(ScreenText(filled.device.shown), ScreenText(shown)) << "mode " << int{mode};
        EXPECT_EQ(testing_support::AttrText(filled.device.shown), testing_support::AttrText(shown));
    }
}

// A resize is taken at the first wait from its time on; the run stops in the
// wait at stopMs, just after that wait has shown the screen.
struct ResizeCase {
    const char* name;
    ScreenSize start;
    std::vector<std::pair<uint64_t, ScreenSize>> resizes;
    uint64_t stopMs;
    ScreenSize want;
    friend void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }
};

const ResizeCase kResizes[] = {
    {"Grows", {80, 25}, {{500, {132, 43}}}, 550, {132, 43}},
    {"Shrinks", {255, 100}, {{500, {90, 30}}}, 550, {90, 30}},
    {"CappedAt255", {132, 43}, {{500, {300, 280}}}, 550, {255, 255}},
    {"KeepsItsSizeBelow80x24", {132, 43}, {{300, {70, 20}}, {400, {100, 23}}}, 750, {132, 43}},
    {"TakesTheSizeWhenLargeEnoughAgain",
     {132, 43},
     {{300, {70, 20}}, {600, {100, 30}}},
     750,
     {100, 30}},
    {"StartsSmallAs80x25", {60, 20}, {}, 750, {80, 25}},
    {"StartedSmallThenLargeEnough", {60, 20}, {{300, {80, 24}}}, 750, {80, 24}},
};

class Resizes : public testing::TestWithParam<ResizeCase> {};

TEST_P(Resizes, TheScreenTakesTheSizeAtTheNextWait) {
    const ResizeCase& c = GetParam();
    SaverRig rig;
    rig.device.Fill(c.start.columns, c.start.rows).StopAt(c.stopMs);
    for (const auto& [atMs, size] : c.resizes)
        rig.device.ResizeAt(atMs, size.columns, size.rows);
    rig.settings = Filling(3);
    rig.Run();
    ASSERT_FALSE(rig.end);
    EXPECT_EQ(rig.device.shown.Size(), c.want);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Resizes, testing::ValuesIn(kResizes), testing_support::CaseName());

TEST(FillResize, ThePanelLeavesItsOldCellsBlankAndTheOldCellsStayWhereTheyWere) {
    SaverRig rig;
    // The pause after frame 5 takes the size and shows it: no frame drawn since.
    rig.device.Fill(80, 25).ResizeAt(500, 132, 43).StopAt(550);
    rig.settings = Filling(3);
    rig.Run();
    ASSERT_FALSE(rig.end);
    const Screen& shown = rig.device.shown;
    ASSERT_EQ(shown.Size(), (ScreenSize{132, 43}));
    for (int row = 1; row <= 3; ++row)
        EXPECT_LE(ShownRow(shown, row).size(), 69u)
            << "row " << row << " still shows the old panel: " << ShownRow(shown, row);
    // The frames drawn before stay at their cells.
    const std::vector<int> numbers = SaverRig::RecordNumbers();
    ASSERT_EQ(numbers.size(), 12u);
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        const int x = numbers[i], y = numbers[i + 1];
        if (x <= 80 && y <= 25 && !(y <= 3 && x >= 70)) {
            EXPECT_EQ(shown.At(x, y).code, 'X') << x << "," << y;
        }
    }
    // Everything new is blank, in the attribute of the moment.
    for (int row = 26; row <= 43; ++row)
        EXPECT_EQ(ShownRow(shown, row), "");
    EXPECT_EQ(shown.At(132, 43).attr, shown.Attr());
}

TEST(FillResize, TheReplaysOldBarIsBlankedWhenTheRowsChange) {
    SaverRig rig;
    std::string record;
    for (int i = 0; i < 20; ++i)
        record += std::to_string(10 + i) + "\r\n" + "5\r\n";
    WriteFile("Devuva.pos", record);
    rig.device.Fill(80, 25).ResizeAt(300, 80, 30).StopAt(350);
    rig.settings = Filling(3);
    rig.settings.preset.replay = true;
    rig.Run();
    ASSERT_FALSE(rig.end);
    const Screen& shown = rig.device.shown;
    ASSERT_EQ(shown.Size(), (ScreenSize{80, 30}));
    EXPECT_EQ(ShownRow(shown, 25), "") << "the old bar stays";
}

// With a screen made smaller under the item: kept inside, the next frame is
// drawn on the new field's nearest cell; without, the motion goes on from
// where the item was, as it does from any position beyond the borders.
TEST(FillResize, AnItemOutsideTheSmallerScreen) {
    const ScreenSize from{255, 100}, to{90, 30};
    {
        SaverRig rig;
        rig.device.Fill(from.columns, from.rows).ResizeAt(0, to.columns, to.rows);
        rig.device.StopAt((kFrames - 1) * 100);
        rig.settings = Filling(3);
        rig.Run();
        const std::vector<int> numbers = SaverRig::RecordNumbers();
        ASSERT_TRUE(numbers[0] > to.columns || numbers[1] > to.rows)
            << "the seed no longer starts outside the smaller screen";
        EXPECT_EQ(numbers, MotionOracle(rig.SeededRandom(), {{0, from}, {1, to}}));
    }
    SaverRig rig;
    rig.device.Fill(from.columns, from.rows).ResizeAt(0, to.columns, to.rows);
    rig.device.StopAt((kFrames - 1) * 100);
    rig.settings = Filling(3, "X", true);
    rig.Run();
    const std::vector<int> numbers = SaverRig::RecordNumbers();
    ASSERT_EQ(numbers.size(), 2u * kFrames);
    ASSERT_TRUE(numbers[0] >= to.columns || numbers[1] >= to.rows)
        << "the seed no longer starts outside the smaller field";
    // The next frame is on the field's nearest cell, or one step from it.
    const int nearX = std::min(numbers[0], to.columns - 1);
    const int nearY = std::min(numbers[1], to.rows - 1);
    EXPECT_LE(std::abs(numbers[2] - nearX), 1);
    EXPECT_LE(std::abs(numbers[3] - nearY), 1);
    for (std::size_t i = 2; i < numbers.size(); i += 2)
        ASSERT_EQ(CellOutside(numbers[i], numbers[i + 1], 1, to), "") << "frame " << i / 2;
}

}  // namespace
}  // namespace devuva
