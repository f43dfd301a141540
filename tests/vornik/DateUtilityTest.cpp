/*
 * Checks the timer text of a time span, the conversions between DateTime and text in both
 * directions, and a start time moved on by the engine's clock. Expected moments are built from
 * calendar parts with At and compared as text through Text. Where the offset from UTC matters, a
 * ZoneGuard fixes the local zone first, so the machine's own zone does not decide the outcome. A
 * refused text has to show twice, as a false result and as MinValue in the output. Only the clock
 * test needs a running scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "vornik/DateUtility.h"
#include "vornik/ZoneGuard.h"

namespace {

using Vornik::DateTime;
using Vornik::DateUtility;
using namespace std::chrono_literals;

// Builds a local time with no zone attached. The time parts are added to midnight as durations and
// not range-checked, so an hour of 24 would give midnight of the next day.
DateTime At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    // Wrapping the year makes the slashes compose a calendar date; with a plain int they would
    // divide.
    return DateTime{date::local_days{date::year{y} / m / d} + std::chrono::hours{hh} + std::chrono::minutes{mm} +
                    std::chrono::seconds{ss}};
}

// To the second; a read date never has a fraction, and a fraction would show in %T.
std::string Text(DateTime t) { return date::format("%F %T", date::floor<std::chrono::seconds>(t)); }

// The text has two fields below an hour, three from one hour and four from one day. Fractions of a
// second are cut, not rounded. A negative span keeps only its minutes and seconds and shows no
// sign.
TEST(DateUtilityTimer, ShowsDaysHoursOrMinutesByTheSizeOfTheSpan) {
    const DateTime start = At(2021, 3, 4, 10, 0, 0);
    struct Case {
        vornik::Ticks span;
        const char* text;
    };
    // The cases sit on both sides of each switch: 59min 59s is "59:59" and 1h is "01:00:00". 26h
    // 3min 4s splits into 1 day and 2 hours, "01:02:03:04". The day field grows past two digits at
    // 100 days. -1900ms gives "00:01", so the cut goes towards zero; rounding down would give two
    // seconds.
    for (const Case& c : std::vector<Case>{{59min + 59s, "59:59"},
                                           {1h, "01:00:00"},
                                           {24h + 2h + 3min + 4s, "01:02:03:04"},
                                           {1900ms, "00:01"},
                                           {999ms, "00:00"},
                                           {0s, "00:00"},
                                           {23h + 59min + 59s + 999ms, "23:59:59"},
                                           {100 * 24h + 5s, "100:00:00:05"},
                                           {-(1h + 5min + 6s), "05:06"},
                                           {-(3 * 24h + 4h + 5min + 6s), "05:06"},
                                           {-1900ms, "00:01"}}) {
        // The span is the second argument minus the first, so a negative one puts the end before
        // the start.
        EXPECT_EQ(DateUtility::UpateTimerValue(start, start + c.span), c.text) << c.text;
    }
}

// Two moments go through each pattern: one in the afternoon, and one in the first hour of the day,
// where 12-hour and 24-hour clocks differ most.
TEST(DateUtilityText, WritesEveryFormatOfTheBackends) {
    // POSIX zone strings count hours west of Greenwich as positive, so "-5:30" here means
    // UTC+05:30.
    ZoneGuard zone("IST-5:30");
    // The added ticks are a fraction of a second; the expected texts still end in 09, so
    // formatting must neither round it up nor write it.
    const DateTime afternoon = At(2021, 3, 4, 15, 7, 9) + 1234567 * vornik::Ticks{1};
    // On a 12-hour clock 00:30 has to be written as 12:30 AM, not as 00:30.
    const DateTime justAfterMidnight = At(2021, 12, 25, 0, 30, 45);
    struct Case {
        std::string_view pattern;
        const char* afternoon;
        const char* midnight;
    };
    // The level formats write the seconds as a fixed 00, so 15:07:09 comes out as 15:07:00.
    // TRANSACTION_DATE uses the 12-hour clock without a marker, so 15:07:09 becomes 03:07:09. The
    // last pattern proves that a percent sign is plain text and does not start a conversion.
    for (const Case& c : std::vector<Case>{
             {DateUtility::SERVER_FORMAT_WITH_ZONE, "2021-03-04 15:07:09 +05:30", "2021-12-25 00:30:45 +05:30"},
             {DateUtility::SERVER_DATE_OF_BIRTH, "2021-03-04", "2021-12-25"},
             {DateUtility::TRANSACTION_FORMATE, "2021-03-04 15:07:09", "2021-12-25 00:30:45"},
             {DateUtility::DEFAULT_FORMAT, "04 Mar 2021 03:07:09 PM", "25 Dec 2021 12:30:45 AM"},
             {DateUtility::TRANSACTION_DATE, "04 Mar 2021 03:07:09", "25 Dec 2021 12:30:45"},
             {DateUtility::DATE_OF_BIRTH, "04 Mar 2021", "25 Dec 2021"},
             {DateUtility::TIME, "15:07:09", "00:30:45"},
             {DateUtility::LEVEL_FORMAT, "2021-03-04 15:07:00 +05:30", "2021-12-25 00:30:00 +05:30"},
             {DateUtility::LEVEL_FORMAT_TEXT, "04 Mar 2021 03:07:00 PM", "25 Dec 2021 12:30:00 AM"},
             {"100% on dd/MM", "100% on 04/03", "100% on 25/12"}}) {
        EXPECT_EQ(DateUtility::ConvertStringFromDateTime(afternoon, c.pattern), c.afternoon) << c.pattern;
        EXPECT_EQ(DateUtility::ConvertStringFromDateTime(justAfterMidnight, c.pattern), c.midnight) << c.pattern;
    }
}

// The zone is five hours west, with summer time from the second Sunday in March to the first
// Sunday in November. The offset must be the one valid on the date being written, not the one
// valid today: -05:00 in January, -04:00 in July.
TEST(DateUtilityText, ZoneOffsetFollowsTheLocalZoneAtThatDate) {
    ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(DateUtility::ConvertStringFromDateTime(At(2021, 1, 10, 12), DateUtility::SERVER_FORMAT_WITH_ZONE),
              "2021-01-10 12:00:00 -05:00");
    EXPECT_EQ(DateUtility::ConvertStringFromDateTime(At(2021, 7, 10, 12), DateUtility::SERVER_FORMAT_WITH_ZONE),
              "2021-07-10 12:00:00 -04:00");
}

// Reading is strict about digit counts, spaces, separators and ranges; letter case in month names
// and AM/PM is the one freedom these cases allow.
TEST(DateUtilityParse, ReadsOnlyTextsThatMatchThePatternExactly) {
    // With local time equal to UTC, the expected values of texts with an offset are simply their
    // UTC times.
    ZoneGuard zone("UTC0");
    struct Case {
        const char* text;
        std::string_view pattern;
        const char* read;  // nullptr: refused
    };
    // A text with an offset is converted to local time: 22:00 at -04:00 is 02:00 on the next day.
    // 12 AM reads as hour 0 and 12 PM as hour 12, while a 12 without a marker stays 12.
    // LEVEL_FORMAT holds its seconds as literal zeros, so a text with 45 there does not match.
    const std::vector<Case> cases = {
        {"2021-03-04", DateUtility::SERVER_DATE_OF_BIRTH, "2021-03-04 00:00:00"},
        {"2021-03-04", DateUtility::TRANSACTION_FORMATE, nullptr},
        {"2021-03-04 15:07:09", DateUtility::TRANSACTION_FORMATE, "2021-03-04 15:07:09"},
        {"2021-3-4", DateUtility::SERVER_DATE_OF_BIRTH, nullptr},
        {" 2021-03-04", DateUtility::SERVER_DATE_OF_BIRTH, nullptr},
        {"2021-03-04 ", DateUtility::SERVER_DATE_OF_BIRTH, nullptr},
        {"2021-03-04  15:07:09", DateUtility::TRANSACTION_FORMATE, nullptr},
        {"2021/03/04", DateUtility::SERVER_DATE_OF_BIRTH, nullptr},
        {"2021-02-29", DateUtility::SERVER_DATE_OF_BIRTH, nullptr},
        {"2020-02-29", DateUtility::SERVER_DATE_OF_BIRTH, "2020-02-29 00:00:00"},
        {"2021-13-01", DateUtility::SERVER_DATE_OF_BIRTH, nullptr},
        {"0000-01-01", DateUtility::SERVER_DATE_OF_BIRTH, nullptr},
        {"2021-03-04 24:00:00", DateUtility::TRANSACTION_FORMATE, nullptr},
        {"2021-03-04 23:60:00", DateUtility::TRANSACTION_FORMATE, nullptr},
        {"2021-03-04 23:59:60", DateUtility::TRANSACTION_FORMATE, nullptr},
        {"04 Mar 2021", DateUtility::DATE_OF_BIRTH, "2021-03-04 00:00:00"},
        {"04 mar 2021", DateUtility::DATE_OF_BIRTH, "2021-03-04 00:00:00"},
        {"04 March 2021", DateUtility::DATE_OF_BIRTH, nullptr},
        {"04 Mrz 2021", DateUtility::DATE_OF_BIRTH, nullptr},
        {"04 Mar 2021 12:05:06 AM", DateUtility::DEFAULT_FORMAT, "2021-03-04 00:05:06"},
        {"04 Mar 2021 12:05:06 PM", DateUtility::DEFAULT_FORMAT, "2021-03-04 12:05:06"},
        {"04 Mar 2021 01:05:06 pm", DateUtility::DEFAULT_FORMAT, "2021-03-04 13:05:06"},
        {"04 Mar 2021 13:05:06 PM", DateUtility::DEFAULT_FORMAT, nullptr},
        {"04 Mar 2021 00:05:06 AM", DateUtility::DEFAULT_FORMAT, nullptr},
        {"04 Mar 2021 01:05:06 XM", DateUtility::DEFAULT_FORMAT, nullptr},
        {"04 Mar 2021 12:05:06", DateUtility::TRANSACTION_DATE, "2021-03-04 12:05:06"},
        {"2021-03-04 10:15:00 +00:00", DateUtility::LEVEL_FORMAT, "2021-03-04 10:15:00"},
        {"2021-03-04 10:15:45 +00:00", DateUtility::LEVEL_FORMAT, nullptr},
        {"2021-03-04 10:00:00 +05:30", DateUtility::SERVER_FORMAT_WITH_ZONE, "2021-03-04 04:30:00"},
        {"2021-03-04 22:00:00 -04:00", DateUtility::SERVER_FORMAT_WITH_ZONE, "2021-03-05 02:00:00"},
        {"2021-03-04 10:00:00 +0530", DateUtility::SERVER_FORMAT_WITH_ZONE, nullptr},
        {"2021-03-04 10:00:00 05:30", DateUtility::SERVER_FORMAT_WITH_ZONE, nullptr},
        {"2021-03-04 10:00:00 +15:00", DateUtility::SERVER_FORMAT_WITH_ZONE, nullptr},
        {"", DateUtility::SERVER_DATE_OF_BIRTH, nullptr},
        {"04 04 2021", "dd MM yyyy", "2021-04-04 00:00:00"},
        {"04 05 2021", "dd dd yyyy", nullptr},  // one field given twice must agree
    };
    for (const Case& c : cases) {
        // Starts from an unrelated date, so a refusal that left the output untouched would be
        // noticed when MinValue is expected below.
        DateTime read = At(1999, 9, 9);
        const bool ok = DateUtility::ConvertStringToDateTime(c.text, c.pattern, read);
        EXPECT_EQ(ok, c.read != nullptr) << '"' << c.text << "\" as " << c.pattern;
        EXPECT_EQ(Text(read), c.read != nullptr ? c.read : Text(DateUtility::MinValue())) << c.text;
    }
}

// A time alone falls on today's date. Once a date part is given, a missing month or day becomes 1
// and a missing year becomes the current one.
TEST(DateUtilityParse, ATextWithoutADateTakesTodayOrTheMissingParts) {
    ZoneGuard zone("UTC0");
    const auto today = date::year_month_day{date::floor<date::days>(std::chrono::system_clock::now())};
    DateTime read;
    ASSERT_TRUE(DateUtility::ConvertStringToDateTime("15:07:09", DateUtility::TIME, read));
    const auto readDay = date::year_month_day{date::floor<date::days>(read)};
    // The day may change between taking today and reading the text, so the following day is
    // accepted too.
    EXPECT_TRUE(readDay == today || readDay == date::year_month_day{date::sys_days{today} + date::days{1}});
    // Skips the 11 characters of the date and the space after it.
    EXPECT_EQ(Text(read).substr(11), "15:07:09");
    // Today's date must come without the current fraction of a second.
    EXPECT_EQ(read, date::floor<std::chrono::seconds>(read));

    ASSERT_TRUE(DateUtility::ConvertStringToDateTime("2024", "yyyy", read));
    EXPECT_EQ(Text(read), "2024-01-01 00:00:00");
    ASSERT_TRUE(DateUtility::ConvertStringToDateTime("Mar", "MMM", read));
    EXPECT_EQ(date::format("%m-%d", read), "03-01");
    EXPECT_EQ(date::year_month_day{date::floor<date::days>(read)}.year(), today.year());
}

// This overload reads with the first pattern and writes with the second, and answers an empty
// string when the reading fails.
TEST(DateUtilityParse, TextFormRewritesTheReadDateOrGivesNothing) {
    ZoneGuard zone("IST-5:30");
    EXPECT_EQ(DateUtility::ConvertStringToDateTime("2021-03-04 15:07:09", DateUtility::TRANSACTION_FORMATE,
                                                   DateUtility::DEFAULT_FORMAT),
              "04 Mar 2021 03:07:09 PM");
    // Midnight at +00:00 is 05:30 in the local zone, and it is written with the local offset, not
    // the one it was read with.
    EXPECT_EQ(DateUtility::ConvertStringToDateTime("2021-03-04 00:00:00 +00:00", DateUtility::SERVER_FORMAT_WITH_ZONE,
                                                   DateUtility::SERVER_FORMAT_WITH_ZONE),
              "2021-03-04 05:30:00 +05:30");
    EXPECT_EQ(DateUtility::ConvertStringToDateTime("2021-03-04", DateUtility::TRANSACTION_FORMATE,
                                                   DateUtility::DATE_OF_BIRTH),
              "");
    // Every format reads back what it wrote.
    const DateTime moment = At(2023, 11, 30, 23, 59, 0);
    // The moment has zero seconds because the level formats could not bring back any others.
    // TRANSACTION_DATE is left out: without AM or PM, 23:59 would return as 11:59.
    for (const std::string_view pattern :
         {DateUtility::SERVER_FORMAT_WITH_ZONE, DateUtility::TRANSACTION_FORMATE, DateUtility::DEFAULT_FORMAT,
          DateUtility::LEVEL_FORMAT, DateUtility::LEVEL_FORMAT_TEXT}) {
        DateTime read;
        ASSERT_TRUE(DateUtility::ConvertStringToDateTime(DateUtility::ConvertStringFromDateTime(moment, pattern),
                                                         pattern, read))
            << pattern;
        EXPECT_EQ(read, moment) << pattern;
    }
}

// Time passed is counted from the start of the app clock, not from the previous call, and cut to
// whole seconds.
TEST(DateUtilityClock, StartTimeAddsTheWholeSecondsOfRealTime) {
    const DateTime start = At(2021, 3, 4, 10, 0, 0);
    EXPECT_EQ(DateUtility::StartTime(start), start);  // no app clock running yet
    engine::HeadlessBackend backend;
    engine::Scene scene(&backend);
    engine::Time::SetTimeScale(0.0F);  // real time, not game time
    // Frames step 1/60 s, so 114 of them make 1.9 s, which counts as 1; the 66 further on bring
    // the total to 180 frames, or 3 s.
    scene.RunFrames(114);              // 1.9 s
    EXPECT_EQ(DateUtility::StartTime(start), start + 1s);
    scene.RunFrames(66);  // 3.0 s
    EXPECT_EQ(DateUtility::StartTime(start), start + 3s);
}

}  // namespace
