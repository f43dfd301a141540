// Parsing JSON that came from outside (content files, a saved game, a reply) with a depth
// limit: reading, quoting and freeing a value all walk it, and a text nested thousands deep
// would overflow the stack on the way.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deeper than any record of ours; far below what overflows a thread's stack.
inline constexpr int kMaxJsonDepth = 64;

// The value of the text, or nullopt with the reason in *error (when given): malformed
// JSON, or arrays and objects nested deeper than kMaxJsonDepth.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string* error);

// A short description of a value for a message, written without walking into it: the
// type of an array or object, or a bounded sample of a plain value.
std::string DescribeJsonValue(const nlohmann::json& value);

}  // namespace engine
