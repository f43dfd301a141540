// Text between the game's UTF-8 and the UTF-16 that Java strings hold. Java's own "modified
// UTF-8" differs from real UTF-8 for characters outside the basic plane (an emoji in a share
// message), so Java strings cross the bridge as UTF-16. Malformed input never fails: each
// broken sequence or lone surrogate becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace engine
