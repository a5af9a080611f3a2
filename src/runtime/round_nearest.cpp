#include "runtime/round_nearest.h"

#include <cmath>

namespace devuva {

int32_t RoundNearest(long double value) {
    // nearbyintl rounds in the current mode, which the program never changes
    // from round-to-nearest-even.
    const long double rounded = std::nearbyintl(value);
    if (!(rounded >= -9.2e18L && rounded <= 9.2e18L)) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(rounded)));
}

}  // namespace devuva
