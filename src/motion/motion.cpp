#include "motion/motion.h"

#include <algorithm>
#include <initializer_list>

namespace devuva {

namespace {

struct Heading {
    int8_t dx;
    int8_t dy;
};

constexpr Heading kHeadings[8] = {
    {0, -1},   // 0 up
    {1, -1},   // 1 up and right
    {1, 0},    // 2 right
    {1, 1},    // 3 down and right
    {0, 1},    // 4 down
    {-1, 1},   // 5 down and left
    {-1, 0},   // 6 left
    {-1, -1},  // 7 up and left
};

// A set of directions, one bit each.
using Directions = uint8_t;

constexpr Directions Of(std::initializer_list<uint8_t> codes) {
    Directions set = 0;
    for (uint8_t code : codes)
        set = static_cast<Directions>(set | (1u << code));
    return set;
}

constexpr Directions kLeftward = Of({5, 6, 7});
constexpr Directions kRightward = Of({1, 2, 3});
constexpr Directions kUpward = Of({0, 1, 7});
constexpr Directions kDownward = Of({3, 4, 5});

bool In(uint8_t direction, Directions set) {
    return direction < 8 && (set >> direction & 1u) != 0;
}

// Draws at least once, then again while the direction is in the set.
void PickDirectionWhileIn(Item& item, Random& random, Directions set) {
    do {
        PickDirection(item, random);
    } while (In(item.direction, set));
}

// Draws at least once, then again until the direction is in the set.
void PickDirectionUntilIn(Item& item, Random& random, Directions set) {
    do {
        PickDirection(item, random);
    } while (!In(item.direction, set));
}

// Checks 3 to 10 of the border rules, on a field at least two columns wide.
void TurnAtEdges(Item& item, Random& random, const Field& field) {
    const bool left = item.posX == field.left;
    const bool right = item.posX == field.right;
    const bool top = item.posY == field.top;
    const bool bottom = item.posY == field.bottom;
    if (left) PickDirectionWhileIn(item, random, kLeftward);
    if (right) PickDirectionWhileIn(item, random, kRightward);
    if (top) PickDirectionWhileIn(item, random, kUpward);
    if (bottom) PickDirectionWhileIn(item, random, kDownward);
    if (top && left) PickDirectionUntilIn(item, random, Of({2, 3, 4}));
    if (top && right) PickDirectionUntilIn(item, random, Of({4, 5, 6}));
    if (bottom && left) PickDirectionUntilIn(item, random, Of({0, 1, 2}));
    if (bottom && right) PickDirectionUntilIn(item, random, Of({0, 6, 7}));
}

}  // namespace

void PickStart(Item& item, Random& random, ScreenSize screen) {
    do {
        item.posX =
            static_cast<uint8_t>(RandomBelow(random, static_cast<uint16_t>(screen.columns)));
        item.posY = static_cast<uint8_t>(RandomBelow(random, static_cast<uint16_t>(screen.rows)));
    } while (item.posX == 0 || item.posY == 0);
}

void PickDirection(Item& item, Random& random) {
    item.direction = static_cast<uint8_t>(RandomBelow(random, 8));
    item.runLength = static_cast<uint8_t>(RandomBelow(random, 80));
}

void StepOnce(Item& item) {
    if (item.direction > 7) return;
    const Heading heading = kHeadings[item.direction];
    item.posX = static_cast<uint8_t>(item.posX + heading.dx);
    item.posY = static_cast<uint8_t>(item.posY + heading.dy);
}

void KeepInside(Item& item, Random& random, ScreenSize screen) {
    if (item.posX == 0) item.posX = 1;
    if (item.posY == 0) item.posY = 1;
    // 79 and 24 on the 80x25 screen; the last row keeps the replay's bar.
    TurnAtEdges(item, random,
                Field{.left = 1,
                      .right = static_cast<uint8_t>(screen.columns - 1),
                      .top = 1,
                      .bottom = static_cast<uint8_t>(screen.rows - 1)});
}

Field FieldFor(std::size_t length, ScreenSize screen) {
    const auto columns = static_cast<std::size_t>(screen.columns);
    const auto rows = static_cast<std::size_t>(screen.rows);
    const std::size_t cells = std::max<std::size_t>(length, 1);
    Field field{.left = 1, .right = 1, .top = 1, .bottom = static_cast<uint8_t>(rows - 1)};
    // Every cell left of the last column while the text fits there.
    if (cells + 2 <= columns) field.right = static_cast<uint8_t>(columns - cells);
    // A text longer than a row wraps onto the row below its start.
    if (cells > columns) field.bottom = static_cast<uint8_t>(rows - 2);
    return field;
}

void PutInField(Item& item, const Field& field) {
    item.posX = std::clamp(item.posX, field.left, field.right);
    item.posY = std::clamp(item.posY, field.top, field.bottom);
}

void KeepInField(Item& item, Random& random, const Field& field) {
    PutInField(item, field);
    if (field.left != field.right) {
        TurnAtEdges(item, random, field);
    } else if (item.posY == field.top) {
        PickDirectionUntilIn(item, random, Of({4}));
    } else if (item.posY == field.bottom) {
        PickDirectionUntilIn(item, random, Of({0}));
    } else {
        PickDirectionUntilIn(item, random, Of({0, 4}));
    }
}

}  // namespace devuva
