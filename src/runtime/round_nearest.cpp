#include "runtime/round_nearest.h"

#include <cmath>

namespace devuva {

int32_t RoundNearest(long double value) {
    // rintl rounds in the current mode, which the program never changes from
    // round-to-nearest-even. Unlike nearbyintl it is one instruction, not a
    // call into the maths library, which the program then need not load.
    const long double rounded = std::rintl(value);
    if (!(rounded >= -9.2e18L && rounded <= 9.2e18L)) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(rounded)));
}

}  // namespace devuva
