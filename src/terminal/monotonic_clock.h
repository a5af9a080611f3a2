// Time for the waits: CLOCK_MONOTONIC in nanoseconds, so a wait ends at its
// deadline however often input or a signal wakes it in between, and a change
// of the time of day moves nothing.
#pragma once

#include <cstdint>
#include <ctime>

namespace devuva {

using Nanos = int64_t;
constexpr Nanos kNanosPerMs = 1'000'000;
constexpr Nanos kNanosPerSecond = 1'000'000'000;

inline Nanos MonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Nanos>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

// What is left until deadline, as ppoll takes it; nothing once it has passed.
inline timespec TimeLeft(Nanos deadline, Nanos now) {
    const Nanos left = deadline > now ? deadline - now : 0;
    return timespec{static_cast<time_t>(left / kNanosPerSecond),
                    static_cast<long>(left % kNanosPerSecond)};
}

}  // namespace devuva
