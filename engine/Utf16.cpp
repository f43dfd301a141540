#include "engine/Utf16.h"

#include <utf8cpp/utf8.h>

#include <iterator>

namespace engine {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(clean), kReplacement);
    std::u16string units;
    units.reserve(clean.size());
    utf8::unchecked::utf8to16(clean.begin(), clean.end(), std::back_inserter(units));
    return units;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    // Java strings may hold half a surrogate pair; the converter wants whole ones.
    std::u16string clean(text);
    for (std::size_t i = 0; i < clean.size(); ++i) {
        if (IsHighSurrogate(clean[i]) && i + 1 < clean.size() && IsLowSurrogate(clean[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(clean[i]) || IsLowSurrogate(clean[i])) {
            clean[i] = kReplacement;
        }
    }
    std::string out;
    out.reserve(clean.size());
    utf8::unchecked::utf16to8(clean.begin(), clean.end(), std::back_inserter(out));
    return out;
}

}  // namespace engine
