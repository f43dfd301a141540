/*
 * Repairs malformed UTF-8 first and only then walks it by code point, because the unchecked
 * iteration used by ToAscii, Length and Prefix does no validation or bounds checking of its own.
 */
#include "vornik/Utf8.h"

#include <utf8cpp/utf8.h>

#include <iterator>

namespace vornik {

std::string Utf8::Sanitize(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(text));
    return text;
}

std::string Utf8::ToAscii(std::string_view text) {
    const std::string clean = Sanitize(text);
    std::string ascii;
    ascii.reserve(clean.size());
    for (auto it = clean.begin(); it != clean.end();) {
        const char32_t codePoint = utf8::unchecked::next(it);
        ascii.push_back(codePoint < 0x80 ? static_cast<char>(codePoint) : '?');
    }
    return ascii;
}

std::size_t Utf8::Length(std::string_view text) {
    const std::string clean = Sanitize(text);
    return static_cast<std::size_t>(utf8::unchecked::distance(clean.begin(), clean.end()));
}

std::string Utf8::Prefix(std::string_view text, std::size_t count) {
    const std::string clean = Sanitize(text);
    auto end = clean.begin();
    // The end test stops at the end of short texts, and cutting where the iterator stands cannot
    // split a multi-byte sequence.
    for (std::size_t i = 0; i < count && end != clean.end(); ++i) {
        utf8::unchecked::next(end);
    }
    return {clean.begin(), end};
}

}  // namespace vornik
