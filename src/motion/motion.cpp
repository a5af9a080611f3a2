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
void RedrawWhileOneOf(SaverState& state, Random& random, uint8_t a, uint8_t b, uint8_t c) {
    do {
        PickDirection(state, random);
    } while (OneOf(state.direction, a, b, c));
}

// Draws at least once, then again until the direction is one of a, b, c.
void RedrawUntilOneOf(SaverState& state, Random& random, uint8_t a, uint8_t b, uint8_t c) {
    do {
        PickDirection(state, random);
    } while (!OneOf(state.direction, a, b, c));
}

}  // namespace

void PickStart(SaverState& state, Random& random) {
    do {
        state.posX = static_cast<uint8_t>(RandomBelow(random, 80));
        state.posY = static_cast<uint8_t>(RandomBelow(random, 25));
    } while (state.posX == 0 || state.posY == 0);
}

void PickDirection(SaverState& state, Random& random) {
    state.direction = static_cast<uint8_t>(RandomBelow(random, 8));
    state.runLength = static_cast<uint8_t>(RandomBelow(random, 80));
}

void StepOnce(SaverState& state) {
    if (state.direction > 7) return;
    const Heading heading = kHeadings[state.direction];
    state.posX = static_cast<uint8_t>(state.posX + heading.dx);
    state.posY = static_cast<uint8_t>(state.posY + heading.dy);
}

void KeepInside(SaverState& state, Random& random) {
    if (state.posX == 0) state.posX = 1;
    if (state.posY == 0) state.posY = 1;
    if (state.posX == 1) RedrawWhileOneOf(state, random, 5, 6, 7);
    if (state.posX == 79) RedrawWhileOneOf(state, random, 1, 2, 3);
    if (state.posY == 1) RedrawWhileOneOf(state, random, 0, 1, 7);
    if (state.posY == 24) RedrawWhileOneOf(state, random, 3, 4, 5);
    if (state.posY == 1 && state.posX == 1) RedrawUntilOneOf(state, random, 2, 3, 4);
    if (state.posY == 1 && state.posX == 79) RedrawUntilOneOf(state, random, 4, 5, 6);
    if (state.posY == 24 && state.posX == 1) RedrawUntilOneOf(state, random, 0, 1, 2);
    if (state.posY == 24 && state.posX == 79) RedrawUntilOneOf(state, random, 0, 6, 7);
}

}  // namespace devuva
