/*
 * Reads the realtime clock once, so the four fields belong to the same instant; 987,654,321
 * nanoseconds give 98 hundredths.
 */
#include "runtime/time_of_day.h"

#include <ctime>

namespace devuva {

TimeOfDay LocalTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return TimeOfDay{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                     static_cast<uint8_t>(local.tm_sec),
                     static_cast<uint8_t>(now.tv_nsec / 10'000'000)};
}

}  // namespace devuva
