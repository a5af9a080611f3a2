/*
 * Tests how an item steps across the screen and turns at its borders, and how its start, direction
 * and run length are drawn. Two table-driven suites run each case over 300 seeds: with KeepInside
 * the step comes first and the check follows, with KeepInField the check comes first and the step
 * must then stay in the field that FieldFor derives from the text length. Both collect the
 * directions drawn, so a case fails on a forbidden direction and also on an allowed one that never
 * appears. Other tests pin the order of the draws by running a second Random from the same seed.
 */
#include "motion/motion.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/case_name.h"

namespace devuva {
namespace {

using Directions = std::set<int>;

// Given a position and a direction, steps (or not) and applies the border
// rules over many seeds; the directions that can come out, and the position.
struct Spot {
    // Eight bits, like the item's own position, so the cases can use the wrap: one step right from
    // 255 gives 0.
    uint8_t x, y;
};

struct BorderCase {
    const char* name;
    Spot from;
    uint8_t direction;
    int steps = 0;  // StepOnce + KeepInside pairs; 0 means KeepInside alone
    Spot to;
    Directions allowed;  // empty: the direction must stay as it was, nothing drawn
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a
    // dump of its bytes.
    friend void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.name; }
};

class BorderRules : public testing::TestWithParam<BorderCase> {};

// The rules look at exact values. Column 79 turns the item, yet 80 and 81 lie past the edge and
// neither move it nor draw, as CornerStepsOut and PastTheRightEdge show. A 0 is put back to 1 and
// then treated as the first column or row.
TEST_P(BorderRules, TurnTheItemAwayOnlyAtTheirValues) {
    const BorderCase& c = GetParam();
    Directions seen;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SaverState state;
        state.item.posX = c.from.x;
        state.item.posY = c.from.y;
        state.item.direction = c.direction;
        state.item.runLength = 99;  // a marker: any draw replaces it
        // The product wraps at 32 bits; because the factor is odd, the 300 seeds stay different
        // from one another.
        Random random{seed * 2654435761u};
        if (c.steps == 0) KeepInside(state.item, random, ScreenSize{});
        // Each step is followed by its own check. In BackFromOutside the item goes from 85 through
        // 84 to 80 without a draw, so it keeps direction 6, and the sixth step reaches 79, where
        // the first draw happens.
        for (int i = 0; i < c.steps; ++i) {
            StepOnce(state.item);
            KeepInside(state.item, random, ScreenSize{});
        }
        ASSERT_EQ(state.item.posX, c.to.x) << "seed " << seed;
        ASSERT_EQ(state.item.posY, c.to.y) << "seed " << seed;
        if (c.allowed.empty()) {
            ASSERT_EQ(state.item.direction, c.direction);
            ASSERT_EQ(state.item.runLength, 99) << "nothing may be drawn";
        } else {
            // A drawn run length is at most 79, so 99 can't be the result of a draw, even when the
            // drawn direction equals the old one.
            ASSERT_NE(state.item.runLength, 99) << "at least one draw";
            ASSERT_TRUE(c.allowed.count(state.item.direction)) << int(state.item.direction);
            seen.insert(state.item.direction);
        }
    }
    // For a case with nothing allowed, seen was never filled and the two empty sets match.
    EXPECT_EQ(seen, c.allowed) << "every allowed direction should come out for some seed";
}

// Directions run clockwise from 0, up, so 2 is right, 4 down and 6 left. An edge rules out the
// three that lead over it: the left edge 5, 6 and 7, the bottom 3, 4 and 5. A corner rules out
// both groups, which leaves 0, 1 and 2 at the bottom left. LeftEdgeAlreadyInward shows that an
// item on an edge is drawn anew even when it already moves away.
const BorderCase kBorderRules[] = {
    {.name = "LeftEdgeRow10",
     .from = {1, 10},
     .direction = 6,
     .to = {1, 10},
     .allowed = {0, 1, 2, 3, 4}},
    {.name = "LeftEdgeAlreadyInward",
     .from = {1, 10},
     .direction = 2,
     .to = {1, 10},
     .allowed = {0, 1, 2, 3, 4}},
    {.name = "BottomRightCorner",
     .from = {79, 24},
     .direction = 3,
     .to = {79, 24},
     .allowed = {0, 6, 7}},
    {.name = "TopLeftCorner", .from = {1, 1}, .direction = 0, .to = {1, 1}, .allowed = {2, 3, 4}},
    {.name = "TopRightCorner",
     .from = {79, 1},
     .direction = 0,
     .to = {79, 1},
     .allowed = {4, 5, 6}},
    {.name = "BottomLeftCorner",
     .from = {1, 24},
     .direction = 4,
     .to = {1, 24},
     .allowed = {0, 1, 2}},
    {.name = "Middle", .from = {40, 12}, .direction = 5, .to = {40, 12}, .allowed = {}},
    {.name = "CornerStepsOut",
     .from = {79, 24},
     .direction = 3,
     .steps = 1,
     .to = {80, 25},
     .allowed = {}},
    {.name = "PastTheRightEdge",
     .from = {80, 10},
     .direction = 2,
     .steps = 1,
     .to = {81, 10},
     .allowed = {}},
    {.name = "WrapPast255",
     .from = {255, 10},
     .direction = 2,
     .steps = 1,
     .to = {1, 10},
     .allowed = {0, 1, 2, 3, 4}},
    {.name = "BackFromOutside",
     .from = {85, 10},
     .direction = 6,
     .steps = 6,
     .to = {79, 10},
     .allowed = {0, 4, 5, 6, 7}},
    {.name = "TopEdgeUp",
     .from = {40, 1},
     .direction = 0,
     .steps = 1,
     .to = {40, 1},
     .allowed = {2, 3, 4, 5, 6}},
    {.name = "BadDirectionStaysPut",
     .from = {40, 12},
     .direction = 9,
     .steps = 1,
     .to = {40, 12},
     .allowed = {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BorderRules, testing::ValuesIn(kBorderRules),
                         testing_support::CaseName());

// Starting at 0, 0 makes every -1 in the table wrap, so direction 7 must end at 255, 255.
TEST(StepOnce, FollowsTheClockwiseTableModulo256) {
    const int want[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    for (uint8_t d = 0; d < 8; ++d) {
        SaverState state;
        state.item.posX = 0;
        state.item.posY = 0;
        state.item.direction = d;
        StepOnce(state.item);
        EXPECT_EQ(state.item.posX, static_cast<uint8_t>(want[d][0])) << int(d);
        EXPECT_EQ(state.item.posY, static_cast<uint8_t>(want[d][1])) << int(d);
    }
}

// The bounds and the set sizes work together: 79 different columns within 1 to 79 means that each
// of them came out, and likewise for the 24 rows.
TEST(PickStart, NeverGivesColumnOrRowZero) {
    std::set<int> columns, rows;
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        SaverState state;
        Random random{seed};
        PickStart(state.item, random, ScreenSize{});
        ASSERT_GE(state.item.posX, 1);
        ASSERT_LE(state.item.posX, 79);
        ASSERT_GE(state.item.posY, 1);
        ASSERT_LE(state.item.posY, 24);
        columns.insert(state.item.posX);
        rows.insert(state.item.posY);
    }
    EXPECT_EQ(columns.size(), 79u);
    EXPECT_EQ(rows.size(), 24u);
}

TEST(PickStart, DrawsBothAgainColumnFirst) {
    // Find a seed whose first column draw is 0: the start must then be the
    // second pair of draws, not the first row with a new column.
    for (uint32_t seed = 0;; ++seed) {
        Random probe{seed};
        if (RandomBelow(probe, 80) != 0) continue;
        // The row is drawn even though the column was 0. Without this discarded draw the probe
        // would be one step behind PickStart.
        RandomBelow(probe, 25);
        const uint16_t x = RandomBelow(probe, 80);
        const uint16_t y = RandomBelow(probe, 25);
        // A second pair that also holds a 0 would call for a third pair, so such seeds are passed
        // over.
        if (x == 0 || y == 0) continue;
        SaverState state;
        Random random{seed};
        PickStart(state.item, random, ScreenSize{});
        EXPECT_EQ(state.item.posX, x);
        EXPECT_EQ(state.item.posY, y);
        // Equal seeds at the end prove that PickStart made exactly four draws, which the position
        // alone would not show.
        EXPECT_EQ(random.seed, probe.seed);
        return;
    }
}

// Both values come from one sequence, so swapping the draws would change them: the first is taken
// below 8, the second below 80.
TEST(PickDirection, DrawsDirectionThenRunLength) {
    Random probe{77};
    const uint16_t direction = RandomBelow(probe, 8);
    const uint16_t runLength = RandomBelow(probe, 80);
    SaverState state;
    Random random{77};
    PickDirection(state.item, random);
    EXPECT_EQ(state.item.direction, direction);
    EXPECT_EQ(state.item.runLength, runLength);
}

// The field a text keeps to: every cell of the text in columns 1-79 (the
// whole row for a text of 80) and rows 1-24.
struct FieldCase {
    std::size_t length;
    Field field;
};

// The right limit is 80 minus the length, held between 1 and 79: length 20 gives 60, so the text
// covers columns 60 to 79, and length 0 counts like 1. From 81 on, the text runs over the end of
// its row and the last starting row drops from 24 to 23.
TEST(FieldFor, KeepsEveryCellOfTheTextOnTheScreen) {
    const FieldCase cases[] = {
        {0, {1, 79, 1, 24}},  {1, {1, 79, 1, 24}},  {2, {1, 78, 1, 24}},  {3, {1, 77, 1, 24}},
        {20, {1, 60, 1, 24}}, {78, {1, 2, 1, 24}},  {79, {1, 1, 1, 24}},  {80, {1, 1, 1, 24}},
        {81, {1, 1, 1, 23}},  {126, {1, 1, 1, 23}}, {255, {1, 1, 1, 23}},
    };
    for (const FieldCase& c : cases) {
        const Field field = FieldFor(c.length, ScreenSize{});
        // The unary plus turns the 8-bit values into int, since a stream would print them as
        // characters.
        EXPECT_EQ(field, c.field) << "length " << c.length << ": " << +field.left << "-"
                                  << +field.right << " x " << +field.top << "-" << +field.bottom;
    }
}

// Kept in a field, the checks come before the step: given a position and a
// direction, the directions that can come out over many seeds, and the
// position after the step, which must lie in the field.
struct FieldBorderCase {
    const char* name;
    std::size_t length;
    Spot from;
    uint8_t direction;
    Spot at;             // after the checks
    Directions allowed;  // empty: nothing drawn, the direction kept
    friend void PrintTo(const FieldBorderCase& c, std::ostream* os) { *os << c.name; }
};

class FieldBorders : public testing::TestWithParam<FieldBorderCase> {};

TEST_P(FieldBorders, TurnTheItemBeforeItsStepLeavesTheField) {
    const FieldBorderCase& c = GetParam();
    const Field field = FieldFor(c.length, ScreenSize{});
    Directions seen;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        Item item{.posX = c.from.x, .posY = c.from.y, .direction = c.direction, .runLength = 99};
        Random random{seed * 2654435761u};
        // An item outside the field is first moved to the nearest cell, and the borders are judged
        // from there: 61 with length 20 becomes 60, which is the last column, so a direction is
        // drawn.
        KeepInField(item, random, field);
        ASSERT_EQ(item.posX, c.at.x) << "seed " << seed;
        ASSERT_EQ(item.posY, c.at.y) << "seed " << seed;
        if (c.allowed.empty()) {
            ASSERT_EQ(item.direction, c.direction);
            ASSERT_EQ(item.runLength, 99) << "nothing may be drawn";
        } else {
            ASSERT_NE(item.runLength, 99) << "at least one draw";
            ASSERT_TRUE(c.allowed.count(item.direction)) << int(item.direction);
            seen.insert(item.direction);
        }
        // The step needs no check after it, because the direction left by KeepInField can't lead
        // out of the field from the position it left.
        StepOnce(item);
        ASSERT_GE(item.posX, field.left) << "seed " << seed;
        ASSERT_LE(item.posX, field.right) << "seed " << seed;
        ASSERT_GE(item.posY, field.top) << "seed " << seed;
        ASSERT_LE(item.posY, field.bottom) << "seed " << seed;
    }
    EXPECT_EQ(seen, c.allowed) << "every allowed direction should come out for some seed";
}

// Limits that fall together combine their rules. With length 79 the field is column 1 alone: as
// left edge it allows 0 to 4, as right edge 0 and 4 to 7, so 0 and 4 remain. On the first row 0
// drops out as well and leaves 4, on the last row 4 drops out and leaves 0.
const FieldBorderCase kFieldBorders[] = {
    {.name = "LastColumnRightwardDrawn",
     .length = 1,
     .from = {79, 10},
     .direction = 2,
     .at = {79, 10},
     .allowed = {0, 4, 5, 6, 7}},
    {.name = "TwoCharactersMovingRightStopAt78",
     .length = 2,
     .from = {78, 10},
     .direction = 2,
     .at = {78, 10},
     .allowed = {0, 4, 5, 6, 7}},
    {.name = "LastRowDownwardDrawn",
     .length = 1,
     .from = {40, 24},
     .direction = 4,
     .at = {40, 24},
     .allowed = {0, 1, 2, 6, 7}},
    {.name = "TopLeftCorner",
     .length = 1,
     .from = {1, 1},
     .direction = 7,
     .at = {1, 1},
     .allowed = {2, 3, 4}},
    {.name = "MessageBottomRightCorner",
     .length = 20,
     .from = {60, 24},
     .direction = 3,
     .at = {60, 24},
     .allowed = {0, 6, 7}},
    {.name = "Middle",
     .length = 20,
     .from = {30, 12},
     .direction = 5,
     .at = {30, 12},
     .allowed = {}},
    {.name = "InsideTheLastColumnOfTheFullField",
     .length = 20,
     .from = {61, 12},
     .direction = 5,
     .at = {60, 12},
     .allowed = {0, 4, 5, 6, 7}},
    {.name = "OutsideGoesToTheNearestCorner",
     .length = 20,
     .from = {75, 25},
     .direction = 2,
     .at = {60, 24},
     .allowed = {0, 6, 7}},
    {.name = "ZeroGoesToTheFirstCell",
     .length = 1,
     .from = {0, 0},
     .direction = 0,
     .at = {1, 1},
     .allowed = {2, 3, 4}},
    {.name = "OneColumnUpOrDown",
     .length = 79,
     .from = {1, 12},
     .direction = 2,
     .at = {1, 12},
     .allowed = {0, 4}},
    {.name = "OneColumnFirstRow",
     .length = 80,
     .from = {1, 1},
     .direction = 0,
     .at = {1, 1},
     .allowed = {4}},
    {.name = "OneColumnLastRow",
     .length = 79,
     .from = {1, 24},
     .direction = 4,
     .at = {1, 24},
     .allowed = {0}},
    {.name = "WrappingTextLastRowIs23",
     .length = 126,
     .from = {1, 23},
     .direction = 3,
     .at = {1, 23},
     .allowed = {0}},
    {.name = "WrappingTextPutOnItsField",
     .length = 126,
     .from = {40, 24},
     .direction = 4,
     .at = {1, 23},
     .allowed = {0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FieldBorders, testing::ValuesIn(kFieldBorders),
                         testing_support::CaseName());

// PutInField is given no Random; the unchanged direction and run length show that it moves the
// item without turning it, even when it lands on an edge.
TEST(PutInField, MovesOnlyWhatLiesOutsideAndDrawsNothing) {
    const Field field = FieldFor(20, ScreenSize{});  // columns 1-60, rows 1-24
    const Spot cases[][2] = {
        {{30, 12}, {30, 12}}, {{61, 12}, {60, 12}}, {{79, 24}, {60, 24}}, {{60, 1}, {60, 1}}};
    for (const auto& [from, to] : cases) {
        Item item{.posX = from.x, .posY = from.y, .direction = 3, .runLength = 7};
        PutInField(item, field);
        EXPECT_EQ(item.posX, to.x) << +from.x << "," << +from.y;
        EXPECT_EQ(item.posY, to.y) << +from.x << "," << +from.y;
        EXPECT_EQ(item.direction, 3);
        EXPECT_EQ(item.runLength, 7);
    }
}

// The checks the old field makes after a step are the ones a field of the
// "X" makes: kept inside, the same position and direction give the same
// draws.
TEST(KeepInField, TheFieldOfTheCrossTurnsAsTheBorderRulesDo) {
    // Four edges, four corners and the middle, all inside the field. Outside it the two functions
    // differ: KeepInside leaves an item at 80, 25 alone, KeepInField brings it back.
    const Spot spots[] = {{1, 10}, {79, 10}, {40, 1},  {40, 24}, {1, 1},
                          {79, 1}, {1, 24},  {79, 24}, {40, 12}};
    for (const Spot spot : spots) {
        for (uint8_t direction = 0; direction < 8; ++direction) {
            Item plain{.posX = spot.x, .posY = spot.y, .direction = direction};
            // Copied before KeepInside changes plain, so both functions start from the same item.
            Item kept = plain;
            Random plainRandom{12345u + direction};
            Random keptRandom = plainRandom;
            KeepInside(plain, plainRandom, ScreenSize{});
            KeepInField(kept, keptRandom, FieldFor(1, ScreenSize{}));
            EXPECT_EQ(kept.direction, plain.direction) << +spot.x << "," << +spot.y;
            EXPECT_EQ(kept.runLength, plain.runLength) << +spot.x << "," << +spot.y;
            // The same seed afterwards means the same number of draws, including any that were
            // rejected on the way.
            EXPECT_EQ(keptRandom.seed, plainRandom.seed) << +spot.x << "," << +spot.y;
        }
    }
}

}  // namespace
}  // namespace devuva
