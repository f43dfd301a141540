/*
 * Reads dates from text, writes them back as text, and makes the clock text of a timer. Both
 * readers go through DatePattern::Parse and differ in how they answer a mismatch: one returns
 * false and sets its out value to the earliest date, the other returns an empty string. The timer
 * text comes from subtracting two wall-clock times as given, with no zone offset applied.
 */
#include "vornik/DateUtility.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Time.h"

namespace Vornik {

namespace {

using vornik::DatePattern;
using vornik::Ticks;

// Drops each sign and pads to two digits without cutting wider numbers: {1, -5, 120} gives
// "01:05:120".
std::string TwoDigitFields(std::initializer_list<long long> parts) {
    std::string text;
    std::array<char, 24> field{};
    for (const long long part : parts) {
        std::snprintf(field.data(), field.size(), "%02lld", std::llabs(part));
        text += text.empty() ? "" : ":";
        text += field.data();
    }
    return text;
}

}  // namespace

DateTime DateUtility::MinValue() { return DateTime{date::local_days{date::year{1} / 1 / 1}}; }

bool DateUtility::ConvertStringToDateTime(std::string_view datetimeString, std::string_view convertionFormat,
                                          DateTime& dateTime) {
    // dateTime is overwritten on failure too. A text for 1 January of year 1 reads to that same
    // value, so only the returned bool tells the two cases apart.
    const std::optional<DateTime> parsed = DatePattern::Parse(datetimeString, convertionFormat);
    dateTime = parsed.value_or(MinValue());
    return parsed.has_value();
}

std::string DateUtility::ConvertStringToDateTime(std::string_view datetimeString, std::string_view convertionFormate,
                                                 std::string_view outputFormat) {
    const std::optional<DateTime> parsed = DatePattern::Parse(datetimeString, convertionFormate);
    return parsed ? DatePattern::Format(*parsed, outputFormat) : "";
}

std::string DateUtility::ConvertStringFromDateTime(DateTime datetime, std::string_view convertionFormate) {
    return DatePattern::Format(datetime, convertionFormate);
}

std::string DateUtility::UpateTimerValue(DateTime startTime, DateTime lastTime) {
    // Each part carries the span's sign: integer division truncates toward zero.
    const Ticks span = lastTime - startTime;
    // 93784 s splits into 1, 2, 3, 4 and gives "01:02:03:04". -3725 s splits into 0, -1, -2, -5;
    // neither test below holds, so the text is "02:05".
    const long long days = std::chrono::duration_cast<date::days>(span).count();
    const long long hours = std::chrono::duration_cast<std::chrono::hours>(span).count() % 24;
    const long long minutes = std::chrono::duration_cast<std::chrono::minutes>(span).count() % 60;
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count() % 60;
    if (days >= 1) {
        return TwoDigitFields({days, hours, minutes, seconds});
    }
    if (hours >= 1) {
        return TwoDigitFields({hours, minutes, seconds});
    }
    return TwoDigitFields({minutes, seconds});
}

DateTime DateUtility::StartTime(DateTime startTime) {
    // Only the clock reading is truncated; a fraction of a second in startTime is kept.
    const auto whole = static_cast<long long>(std::trunc(static_cast<double>(engine::Time::RealTime())));
    return startTime + std::chrono::seconds{whole};
}

}  // namespace Vornik
