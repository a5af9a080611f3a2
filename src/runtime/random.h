// The program's one pseudo-random source: a 32-bit linear congruential seed
// that advances on every draw. A draw below n is the upper half of the 64-bit
// product of n and the new seed, so every n gets an even spread without
// division.
#pragma once

#include <cstdint>

#include "runtime/time_of_day.h"

namespace devuva {

struct Random {
    uint32_t seed = 0;
};

// A number from 0 to n-1; 0 when n is 0.
uint16_t RandomBelow(Random& random, uint16_t n);

// Sets the seed from the time of day, hour and minute in the upper half,
// second and hundredths in the lower.
void SeedRandom(Random& random, TimeOfDay now);

}  // namespace devuva
