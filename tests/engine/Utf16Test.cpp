#include <gtest/gtest.h>

#include <string>

#include "engine/Utf16.h"

namespace {

using engine::Utf16ToUtf8;
using engine::Utf8ToUtf16;

TEST(Utf16Test, WellFormedTextCrossesBothWays) {
    const std::string cases[] = {
        "",
        "plain ASCII",
        "caf\xC3\xA9",                   // é: two bytes
        "\xE2\x82\xAC 5",                // €: three bytes
        "best \xF0\x9F\x8F\x86 score",   // 🏆: four bytes, a surrogate pair in Java
        std::string("nul\0inside", 10),  // Java strings carry NUL like any other character
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text) << text;
    }
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x8F\x86"), (std::u16string{0xD83C, 0xDFC6}));
    EXPECT_EQ(Utf8ToUtf16("caf\xC3\xA9"), u"caf\u00E9");
}

TEST(Utf16Test, BrokenUtf8BecomesReplacementCharacters) {
    const struct {
        std::string input;
        std::u16string expected;
    } cases[] = {
        {"a\x80z", u"a\uFFFDz"},                            // a stray continuation byte
        {"a\xC3", u"a\uFFFD"},                              // cut off at the end
        {"\xE2\x82z", u"\uFFFD\uFFFDz"},                    // cut off before another character
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.input), c.expected) << c.input;
    }
}

TEST(Utf16Test, LoneSurrogatesBecomeReplacementCharacters) {
    const struct {
        std::u16string input;
        std::string expected;
    } cases[] = {
        {{u'a', 0xD83C}, "a\xEF\xBF\xBD"},  // high surrogate at the end
        {{0xDFC6, u'b'},
         "\xEF\xBF\xBD"
         "b"},  // low surrogate first
        {{0xD83C, u'c', 0xDFC6},
         "\xEF\xBF\xBD"
         "c"
         "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.input), c.expected);
    }
}

}  // namespace
