#include "server/ServerConfig.h"

#include <fstream>
#include <sstream>

#include "engine/JsonText.h"

namespace server {

std::optional<nlohmann::json> ServerConfig::ParseRecord(std::string_view text, std::string* error) {
    auto fail = [error](std::string message) -> std::optional<nlohmann::json> {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return std::nullopt;
    };
    if (text.size() > kMaxRecordBytes) {
        return fail("the record is larger than " + std::to_string(kMaxRecordBytes) + " bytes");
    }
    std::string reason;
    std::optional<nlohmann::json> parsed = engine::ParseJsonText(text, &reason);
    if (!parsed) {
        return fail(reason);
    }
    nlohmann::json record = std::move(*parsed);
    if (!record.is_object()) {
        return fail("the record is not a JSON object");
    }
    for (const char* part : {"requestStatus", "userData", "adsSettings", "appUpdateData"}) {
        if (record.contains(part) && !record[part].is_object()) {
            return fail(std::string("\"") + part + "\" is not an object");
        }
    }
    return record;
}

std::optional<nlohmann::json> ServerConfig::LoadRecord(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error != nullptr) {
            *error = "cannot read " + file.string();
        }
        return std::nullopt;
    }
    std::string text(kMaxRecordBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string reason;
    auto record = ParseRecord(text, &reason);
    if (!record && error != nullptr) {
        *error = file.string() + ": " + reason;
    }
    return record;
}

}  // namespace server
