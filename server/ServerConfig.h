// The configuration record the server hands out (the game's "GameData" reply format) and
// where it listens. The record comes from a JSON file whose size and nesting are bounded;
// it must be an object whose parts, when present, are objects.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct ServerConfig {
    static constexpr std::size_t kMaxRecordBytes = 256 * 1024;
    static constexpr int kMaxRecordDepth = 16;

    nlohmann::json record = nlohmann::json::object();
    std::string host = "127.0.0.1";
    int port = 8765;
    std::string database = "backend.sqlite";

    // Reads the record from text; nullopt with the reason in *error.
    static std::optional<nlohmann::json> ParseRecord(std::string_view text, std::string* error);
    static std::optional<nlohmann::json> LoadRecord(const std::filesystem::path& file, std::string* error);
};

}  // namespace server
