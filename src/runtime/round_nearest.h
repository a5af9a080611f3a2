// Real arithmetic is done in long double (a 64-bit significand on x86-64) and
// brought back to integers here.
#pragma once

#include <cstdint>

namespace devuva {

// The nearest 32-bit integer, halves to the even neighbour: 0.5 gives 0,
// 1.5 gives 2, 2.5 gives 2. A value outside the 32-bit range keeps the low
// 32 bits of its nearest integer; one beyond the 64-bit range (or NaN) gives 0.
int32_t RoundNearest(long double value);

}  // namespace devuva
