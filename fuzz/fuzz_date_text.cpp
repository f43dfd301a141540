// Dates read from outside text: the first line is the pattern, the rest the text.
#include <string>

#include "fuzz/FuzzInput.h"
#include "vornik/DateUtility.h"

// Tries one text against the input's own pattern and three built-in formats; a date that reads is
// written out with the input's pattern, and a refusal must leave the minimum date.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const std::size_t newline = input.find('\n');
    const std::string_view pattern = input.substr(0, newline);
    // Without a newline the whole input serves as both pattern and text.
    const std::string_view text = newline == std::string_view::npos ? input : input.substr(newline + 1);
    for (const std::string_view format : {pattern, Vornik::DateUtility::SERVER_FORMAT_WITH_ZONE,
                                          Vornik::DateUtility::DEFAULT_FORMAT, Vornik::DateUtility::LEVEL_FORMAT}) {
        // Fresh for each format, so no earlier date carries over into the check on refusal.
        Vornik::DateTime read;
        if (Vornik::DateUtility::ConvertStringToDateTime(text, format, read)) {
            Vornik::DateUtility::ConvertStringFromDateTime(read, pattern);
        } else {
            fuzz::Require(read == Vornik::DateUtility::MinValue());
        }
    }
    return 0;
}
