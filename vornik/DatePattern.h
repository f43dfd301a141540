// Date patterns in the custom-format notation the maker's backends use: yyyy year, MM
// month number, MMM English month abbreviation, dd day, HH hour 0-23, hh hour 1-12, mm
// minutes, ss seconds, tt AM/PM, zzz the local zone's offset as +hh:mm; any other
// character stands for itself.
//
// Reading is exact: every field has its full width (four digits for the year, two for the
// others), literals match as written, no extra white space, and the date must exist.
// Month names and AM/PM read in any case. A zzz offset in the text moves the time to the
// local zone. A text with no date fields takes today's local date; one with only some takes
// 1 for a missing month or day and this year for a missing year. hh without tt reads as
// written (12 is noon); with tt, 12 AM is midnight and PM adds 12 to 1-11. A field given
// twice must agree.
//
// Writing always uses English month names and AM/PM, whatever the device's language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vornik/LocalTimeZone.h"

namespace vornik {

using LocalDateTime = date::local_time<Ticks>;

class DatePattern {
public:
    DatePattern() = delete;

    static std::string Format(LocalDateTime dateTime, std::string_view pattern);
    static std::optional<LocalDateTime> Parse(std::string_view text, std::string_view pattern);
};

}  // namespace vornik
