/*
 * Guards the JSON parser with a depth check and turns its exceptions into an empty result with a
 * message. ParseJsonText first counts the nesting on the raw text, and only a text within the
 * limit reaches the parser. DescribeJsonValue is the other half: it words a value for an error
 * message at a bounded cost, so complaining about a huge value stays cheap.
 */
#include "engine/JsonText.h"

#include <exception>

namespace engine {

namespace {

// The deepest nesting of arrays and objects in the text, counted without recursion and
// stopping once past the limit. Brackets inside strings do not count.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    // The loop ends as soon as the limit is passed, so the result is at most limit + 1, which is
    // enough for the caller's comparison.
    for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the quote in \" does not end the string and
                // expose later brackets to the count.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // For [{"a":[1]}] depth climbs 1, 2, 3, and deepest stays 3 after the closers.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer leaves depth at 0; rejecting such text is the parser's job.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string* error) {
    auto fail = [error](std::string message) -> std::optional<nlohmann::json> {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return std::nullopt;
    };
    if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        return fail("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(std::string("malformed JSON: ") + e.what());
    } catch (const std::exception& e) {
        return fail(std::string("cannot read the JSON text: ") + e.what());
    }
}

std::string DescribeJsonValue(const nlohmann::json& value) {
    if (value.is_array()) {
        return "an array of " + std::to_string(value.size()) + " items";
    }
    if (value.is_object()) {
        return "an object of " + std::to_string(value.size()) + " keys";
    }
    constexpr std::size_t kSample = 40;
    std::string text;
    if (value.is_string()) {
        // Only the sample is copied, however long the text.
        const auto& full = value.get_ref<const std::string&>();
        // A cut at 40 bytes may split a UTF-8 character; the replace handler writes a substitute
        // where the default one would throw.
        text = nlohmann::json(full.substr(0, kSample)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (full.size() > kSample) {
            text += "...";
        }
    } else {
        text = value.dump();
    }
    return std::string(value.type_name()) + " " + text;
}

}  // namespace engine
