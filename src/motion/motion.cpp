#include "motion/motion.h"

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

bool OneOf(uint8_t direction, uint8_t a, uint8_t b, uint8_t c) {
    return direction == a || direction == b || direction == c;
}

// Draws at least once, then again while the direction is one of a, b, c.
void RedrawWhileOneOf(Item& item, Random& random, uint8_t a, uint8_t b, uint8_t c) {
    do {
        PickDirection(item, random);
    } while (OneOf(item.direction, a, b, c));
}

// Draws at least once, then again until the direction is one of a, b, c.
void RedrawUntilOneOf(Item& item, Random& random, uint8_t a, uint8_t b, uint8_t c) {
    do {
        PickDirection(item, random);
    } while (!OneOf(item.direction, a, b, c));
}

}  // namespace

void PickStart(Item& item, Random& random) {
    do {
        item.posX = static_cast<uint8_t>(RandomBelow(random, 80));
        item.posY = static_cast<uint8_t>(RandomBelow(random, 25));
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

void KeepInside(Item& item, Random& random) {
    if (item.posX == 0) item.posX = 1;
    if (item.posY == 0) item.posY = 1;
    if (item.posX == 1) RedrawWhileOneOf(item, random, 5, 6, 7);
    if (item.posX == 79) RedrawWhileOneOf(item, random, 1, 2, 3);
    if (item.posY == 1) RedrawWhileOneOf(item, random, 0, 1, 7);
    if (item.posY == 24) RedrawWhileOneOf(item, random, 3, 4, 5);
    if (item.posY == 1 && item.posX == 1) RedrawUntilOneOf(item, random, 2, 3, 4);
    if (item.posY == 1 && item.posX == 79) RedrawUntilOneOf(item, random, 4, 5, 6);
    if (item.posY == 24 && item.posX == 1) RedrawUntilOneOf(item, random, 0, 1, 2);
    if (item.posY == 24 && item.posX == 79) RedrawUntilOneOf(item, random, 0, 6, 7);
}

}  // namespace devuva
