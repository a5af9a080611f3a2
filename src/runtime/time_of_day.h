// The time of day as the old clock gave it, to the hundredth of a second.
#pragma once

#include <cstdint>

namespace devuva {

struct TimeOfDay {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t hundredths = 0;
};

// The local time of day now.
TimeOfDay LocalTimeOfDay();

}  // namespace devuva
