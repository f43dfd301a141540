/*
 * Gets the zone's offset from the C library's broken-down time: localtime_r for a moment in UTC,
 * mktime for a wall-clock time. Now() reads the system clock and shifts it by the offset at that
 * moment.
 */
#include "vornik/LocalTimeZone.h"

#include <ctime>

namespace vornik {

std::chrono::seconds LocalTimeZone::OffsetAt(date::sys_seconds instant) {
    const std::time_t seconds = static_cast<std::time_t>(instant.time_since_epoch().count());
    tzset();  // localtime_r alone would keep the zone it first saw
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return std::chrono::seconds{0};
    }
    return std::chrono::seconds{local.tm_gmtoff};
}

std::chrono::seconds LocalTimeZone::OffsetAtLocal(date::local_seconds wallClock) {
    // Rounding down, not toward zero, keeps the time of day from 0 to under 24 hours for dates
    // before 1970 too.
    const date::local_days day = date::floor<date::days>(wallClock);
    const date::year_month_day ymd{day};
    const date::hh_mm_ss<std::chrono::seconds> time{wallClock - day};
    std::tm local{};
    local.tm_year = static_cast<int>(ymd.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    local.tm_hour = static_cast<int>(time.hours().count());
    local.tm_min = static_cast<int>(time.minutes().count());
    local.tm_sec = static_cast<int>(time.seconds().count());
    // -1 lets mktime decide whether summer time applies.
    local.tm_isdst = -1;
    // mktime's -1 is also the true answer for one second before the 1970 epoch, so it alone does
    // not prove failure.
    if (std::mktime(&local) == static_cast<std::time_t>(-1) && local.tm_gmtoff == 0) {
        return std::chrono::seconds{0};
    }
    return std::chrono::seconds{local.tm_gmtoff};
}

date::local_time<Ticks> LocalTimeZone::Now() {
    const auto now = date::floor<Ticks>(std::chrono::system_clock::now());
    const auto offset = OffsetAt(date::floor<std::chrono::seconds>(now));
    return date::local_time<Ticks>{now.time_since_epoch() + offset};
}

}  // namespace vornik
