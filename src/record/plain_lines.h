// The counting pass's one fast path. A record the program wrote is nothing
// but lines of one to nine digits and CR LF; for such a line the counting
// statement reads a number that is always valid, skips the CR LF and finds
// more to read, so nothing but the count can come of it. Those lines are
// counted here in place, many bytes at a time; everything else is left to
// the reading steps, which stay the reference for what a line is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace devuva {

struct PlainLines {
    std::size_t bytes = 0;  // how many of the bytes the lines take
    uint32_t lines = 0;
};

// The program-written lines at the start of bytes, each followed within
// bytes by the first digit of another. Counts none where that cannot be
// told (too few bytes, or a machine without the vector unit it uses).
PlainLines CountPlainLines(std::span<const uint8_t> bytes);

}  // namespace devuva
