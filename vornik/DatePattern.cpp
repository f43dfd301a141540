#include "vornik/DatePattern.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <locale>
#include <sstream>
#include <vector>

namespace vornik {

namespace {

enum class Field { Literal, Year, Month, MonthName, Day, Hour24, Hour12, Minute, Second, Designator, Offset };

struct Token {
    Field field;
    char literal = '\0';
};

struct Spelling {
    std::string_view text;
    Field field;
    const char* format;  // the same field for date::format
};

// Longest first, so "MMM" wins over "MM".
constexpr std::array<Spelling, 10> kSpellings = {{{"yyyy", Field::Year, "%Y"},
                                                  {"MMM", Field::MonthName, "%b"},
                                                  {"zzz", Field::Offset, "%Ez"},
                                                  {"MM", Field::Month, "%m"},
                                                  {"dd", Field::Day, "%d"},
                                                  {"HH", Field::Hour24, "%H"},
                                                  {"hh", Field::Hour12, "%I"},
                                                  {"mm", Field::Minute, "%M"},
                                                  {"ss", Field::Second, "%S"},
                                                  {"tt", Field::Designator, "%p"}}};

constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::vector<Token> Tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    while (!pattern.empty()) {
        const auto spelling = std::find_if(kSpellings.begin(), kSpellings.end(),
                                           [pattern](const Spelling& s) { return pattern.starts_with(s.text); });
        if (spelling != kSpellings.end()) {
            tokens.push_back({spelling->field});
            pattern.remove_prefix(spelling->text.size());
        } else {
            tokens.push_back({Field::Literal, pattern.front()});
            pattern.remove_prefix(1);
        }
    }
    return tokens;
}

const char* FormatOf(Field field) {
    return std::find_if(kSpellings.begin(), kSpellings.end(), [field](const Spelling& s) { return s.field == field; })
        ->format;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// The fields read so far; -1 is "not given".
struct Fields {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
    int pm = -1;
    std::optional<std::chrono::minutes> offset;

    static bool Set(int& slot, int value) {
        if (slot != -1 && slot != value) {
            return false;
        }
        slot = value;
        return true;
    }
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return text_.empty(); }

    std::optional<int> Digits(std::size_t width) {
        if (text_.size() < width) {
            return std::nullopt;
        }
        int value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const char c = text_[i];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        text_.remove_prefix(width);
        return value;
    }

    std::optional<std::string_view> Letters(std::size_t width) {
        if (text_.size() < width ||
            !std::all_of(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(width),
                         [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; })) {
            return std::nullopt;
        }
        const std::string_view letters = text_.substr(0, width);
        text_.remove_prefix(width);
        return letters;
    }

    bool Char(char expected) {
        if (text_.empty() || text_.front() != expected) {
            return false;
        }
        text_.remove_prefix(1);
        return true;
    }

private:
    std::string_view text_;
};

bool InRange(const std::optional<int>& value, int low, int high) { return value && *value >= low && *value <= high; }

bool ReadOffset(Reader& reader, Fields& fields) {
    int sign = 0;
    if (reader.Char('+')) {
        sign = 1;
    } else if (reader.Char('-')) {
        sign = -1;
    } else {
        return false;
    }
    const std::optional<int> hours = reader.Digits(2);
    if (!InRange(hours, 0, 14) || !reader.Char(':')) {
        return false;
    }
    const std::optional<int> minutes = reader.Digits(2);
    if (!InRange(minutes, 0, 59)) {
        return false;
    }
    const std::chrono::minutes offset{sign * (*hours * 60 + *minutes)};
    if (fields.offset && *fields.offset != offset) {
        return false;
    }
    fields.offset = offset;
    return true;
}

bool ReadNumber(Reader& reader, std::size_t width, int low, int high, int& slot) {
    const std::optional<int> value = reader.Digits(width);
    return InRange(value, low, high) && Fields::Set(slot, *value);
}

bool ReadToken(Reader& reader, const Token& token, Fields& fields) {
    switch (token.field) {
        case Field::Literal: return reader.Char(token.literal);
        case Field::Year: return ReadNumber(reader, 4, 1, 9999, fields.year);
        case Field::Month: return ReadNumber(reader, 2, 1, 12, fields.month);
        case Field::Day: return ReadNumber(reader, 2, 1, 31, fields.day);
        case Field::Hour24: return ReadNumber(reader, 2, 0, 23, fields.hour);
        case Field::Hour12: return ReadNumber(reader, 2, 1, 12, fields.hour);
        case Field::Minute: return ReadNumber(reader, 2, 0, 59, fields.minute);
        case Field::Second: return ReadNumber(reader, 2, 0, 59, fields.second);
        case Field::MonthName: {
            const std::optional<std::string_view> name = reader.Letters(3);
            const auto found = name ? std::find_if(kMonthNames.begin(), kMonthNames.end(),
                                                   [&](std::string_view m) { return SameLetters(m, *name); })
                                    : kMonthNames.end();
            return found != kMonthNames.end() &&
                   Fields::Set(fields.month, static_cast<int>(found - kMonthNames.begin()) + 1);
        }
        case Field::Designator: {
            const std::optional<std::string_view> mark = reader.Letters(2);
            if (!mark || !(SameLetters(*mark, "AM") || SameLetters(*mark, "PM"))) {
                return false;
            }
            return Fields::Set(fields.pm, SameLetters(*mark, "PM") ? 1 : 0);
        }
        case Field::Offset: return ReadOffset(reader, fields);
    }
    return false;
}

// A designator moves the hour onto the 24-hour clock.
bool ApplyDesignator(Fields& fields) {
    if (fields.pm == -1 || fields.hour == -1) {
        return true;
    }
    if (fields.pm == 0) {
        if (fields.hour > 12) {
            return false;
        }
        fields.hour = fields.hour == 12 ? 0 : fields.hour;
    } else if (fields.hour < 12) {
        fields.hour += 12;
    }
    return true;
}

void FillMissingDate(Fields& fields) {
    const date::year_month_day today{date::floor<date::days>(LocalTimeZone::Now())};
    if (fields.year == -1 && fields.month == -1 && fields.day == -1) {
        fields.year = static_cast<int>(today.year());
        fields.month = static_cast<int>(static_cast<unsigned>(today.month()));
        fields.day = static_cast<int>(static_cast<unsigned>(today.day()));
        return;
    }
    if (fields.month == -1 && fields.day == -1) {
        fields.month = 1;
        fields.day = 1;
        return;
    }
    fields.year = fields.year == -1 ? static_cast<int>(today.year()) : fields.year;
    fields.month = fields.month == -1 ? 1 : fields.month;
    fields.day = fields.day == -1 ? 1 : fields.day;
}

}  // namespace

std::string DatePattern::Format(LocalDateTime dateTime, std::string_view pattern) {
    // Only whole seconds are written; date::format would add the fraction to %S.
    const auto seconds = date::floor<std::chrono::seconds>(dateTime);
    std::string format;
    bool needsOffset = false;
    for (const Token& token : Tokenize(pattern)) {
        if (token.field == Field::Literal) {
            format += token.literal == '%' ? std::string("%%") : std::string(1, token.literal);
        } else {
            format += FormatOf(token.field);
            needsOffset = needsOffset || token.field == Field::Offset;
        }
    }
    const std::chrono::seconds offset = needsOffset ? LocalTimeZone::OffsetAtLocal(seconds) : std::chrono::seconds{0};
    std::ostringstream out;
    out.imbue(std::locale::classic());
    date::to_stream(out, format.c_str(), seconds, static_cast<const std::string*>(nullptr), &offset);
    return out.str();
}

std::optional<LocalDateTime> DatePattern::Parse(std::string_view text, std::string_view pattern) {
    Reader reader(text);
    Fields fields;
    for (const Token& token : Tokenize(pattern)) {
        if (!ReadToken(reader, token, fields)) {
            return std::nullopt;
        }
    }
    if (!reader.AtEnd() || !ApplyDesignator(fields)) {
        return std::nullopt;
    }
    FillMissingDate(fields);
    const date::year_month_day day{date::year{fields.year}, date::month{static_cast<unsigned>(fields.month)},
                                   date::day{static_cast<unsigned>(fields.day)}};
    if (!day.ok()) {
        return std::nullopt;
    }
    const date::local_seconds wallClock = date::local_days{day} + std::chrono::hours{std::max(fields.hour, 0)} +
                                          std::chrono::minutes{std::max(fields.minute, 0)} +
                                          std::chrono::seconds{std::max(fields.second, 0)};
    if (!fields.offset) {
        return LocalDateTime{wallClock};
    }
    const date::sys_seconds instant{wallClock.time_since_epoch() - *fields.offset};
    return LocalDateTime{instant.time_since_epoch() + LocalTimeZone::OffsetAt(instant)};
}

}  // namespace vornik
