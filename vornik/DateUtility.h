// The date formats the maker's backends and screens exchange, dates to text and back, and
// the running-clock text of a countdown or stopwatch. A date is a local wall-clock time to
// the 100 ns tick. DatePattern.h gives the exact reading and writing rules.
#pragma once

#include <string>
#include <string_view>

#include "vornik/DatePattern.h"

namespace Vornik {

using DateTime = vornik::LocalDateTime;

class DateUtility {
public:
    DateUtility() = delete;

    static constexpr std::string_view SERVER_FORMAT_WITH_ZONE = "yyyy-MM-dd HH:mm:ss zzz";
    static constexpr std::string_view SERVER_DATE_OF_BIRTH = "yyyy-MM-dd";
    static constexpr std::string_view TRANSACTION_FORMATE = "yyyy-MM-dd HH:mm:ss";
    static constexpr std::string_view DEFAULT_FORMAT = "dd MMM yyyy hh:mm:ss tt";
    static constexpr std::string_view TRANSACTION_DATE = "dd MMM yyyy hh:mm:ss";
    static constexpr std::string_view DATE_OF_BIRTH = "dd MMM yyyy";
    static constexpr std::string_view TIME = "HH:mm:ss";
    static constexpr std::string_view LEVEL_FORMAT = "yyyy-MM-dd HH:mm:00 zzz";  // seconds always "00"
    static constexpr std::string_view LEVEL_FORMAT_TEXT = "dd MMM yyyy hh:mm:00 tt";

    // The earliest date, which a failed read leaves in its out value.
    static DateTime MinValue();

    // True with the date when the text matches the pattern exactly; false (and MinValue)
    // otherwise.
    static bool ConvertStringToDateTime(std::string_view datetimeString, std::string_view convertionFormat,
                                        DateTime& dateTime);
    // The read date written with outputFormat, or "" when the text does not match.
    static std::string ConvertStringToDateTime(std::string_view datetimeString, std::string_view convertionFormate,
                                               std::string_view outputFormat);
    static std::string ConvertStringFromDateTime(DateTime datetime, std::string_view convertionFormate);

    // Elapsed time as dd:hh:mm:ss from a day on, hh:mm:ss from an hour on, else mm:ss;
    // fractions of a second dropped. A negative span shows its minutes and seconds.
    static std::string UpateTimerValue(DateTime startTime, DateTime lastTime);
    // startTime plus the whole seconds of real time since the app started.
    static DateTime StartTime(DateTime startTime);
};

}  // namespace Vornik
