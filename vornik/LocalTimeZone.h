// The device's local time zone as the C library knows it (TZ, /etc/localtime): its offset
// from UTC at a moment and at a wall-clock time, and the local clock itself.
#pragma once

#include <date/date.h>

#include <chrono>
#include <cstdint>
#include <ratio>

namespace vornik {

// The tick of the maker's date values: 100 ns.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

class LocalTimeZone {
public:
    LocalTimeZone() = delete;

    static std::chrono::seconds OffsetAt(date::sys_seconds instant);
    // For a wall-clock time that a change of offset skips or repeats, the C library's pick.
    static std::chrono::seconds OffsetAtLocal(date::local_seconds wallClock);
    // Now on the local wall clock, to the tick.
    static date::local_time<Ticks> Now();
};

}  // namespace vornik
