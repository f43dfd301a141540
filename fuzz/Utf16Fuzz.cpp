// Any bytes, read as UTF-8 and as UTF-16: the conversions never fail, never read past their
// input, and always give text that converts back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string units = engine::Utf8ToUtf16(bytes);
    const std::string text = engine::Utf16ToUtf8(units);
    // What comes out is well formed, so a second trip changes nothing.
    if (engine::Utf8ToUtf16(text) != units || engine::Utf16ToUtf8(engine::Utf8ToUtf16(text)) != text) {
        std::abort();
    }

    std::u16string raw(size / 2, u'\0');
    for (std::size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8U));
    }
    const std::string fromJava = engine::Utf16ToUtf8(raw);
    if (engine::Utf16ToUtf8(engine::Utf8ToUtf16(fromJava)) != fromJava) {
        std::abort();
    }
    return 0;
}
