// Text in the shared library is UTF-8. These helpers read it by characters (code points)
// and never trust it: a byte that does not belong to a well-formed sequence counts as one
// character, U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornik {

class Utf8 {
public:
    Utf8() = delete;

    // The text with every malformed byte replaced by U+FFFD.
    static std::string Sanitize(std::string_view bytes);
    // One byte per character: ASCII characters as they are, every other character "?".
    static std::string ToAscii(std::string_view text);
    static std::size_t Length(std::string_view text);
    // The first `count` characters (all of them when the text is shorter).
    static std::string Prefix(std::string_view text, std::size_t count);
};

}  // namespace vornik
