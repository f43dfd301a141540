// Reading a whole file that came from outside (content, a script, a saved record) with a
// size limit: only a regular file is read, so a folder, a pipe or /dev/zero is refused
// instead of read as empty or forever.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The file's bytes, or nullopt with the reason in *error (when given): "no such file",
// "not a regular file", "larger than N bytes"...
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes, std::string* error);

}  // namespace engine
