// A cell of the screen, as the old video memory held it: a code page 437 code
// and an attribute byte (foreground in bits 0-3, background in bits 4-6,
// blink in bit 7); the blank in light grey on black unless given another.
// What the screen and the trail kept beside it both stand on.
#pragma once

#include <cstdint>

namespace devuva {

struct Cell {
    uint8_t code = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// Positions are 8-bit values: no side of a screen is longer.
inline constexpr int kMaxScreenSide = 255;

}  // namespace devuva
