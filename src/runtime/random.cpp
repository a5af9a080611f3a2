/*
 * Advances the caller's seed and scales it to a range, so equal seeds repeat the same draws.
 */
#include "runtime/random.h"

namespace devuva {

namespace {
constexpr uint32_t kMultiplier = 1664525u;
constexpr uint32_t kIncrement = 1013904223u;
}  // namespace

uint16_t RandomBelow(Random& random, uint16_t n) {
    random.seed = random.seed * kMultiplier + kIncrement;
    // Widened to 64 bits first: seed 0x80000000 with n = 6 gives 0x300000000, whose upper half is
    // 3.
    return static_cast<uint16_t>((static_cast<uint64_t>(random.seed) * n) >> 32);
}

void SeedRandom(Random& random, TimeOfDay now) {
    random.seed = (static_cast<uint32_t>(now.hour) << 24) |
                  (static_cast<uint32_t>(now.minute) << 16) |
                  (static_cast<uint32_t>(now.second) << 8) | now.hundredths;
}

}  // namespace devuva
