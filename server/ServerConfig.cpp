/*
 * Turns a file or a text into the configuration record, accepting only a JSON object whose named
 * parts, where present, are objects too. LoadRecord only reads the bytes, leaves the checks to
 * ParseRecord and puts the file name before its reason.
 */
#include "server/ServerConfig.h"

#include <fstream>
#include <sstream>

#include "engine/JsonDepth.h"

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
    // Checked on the raw text, before the parser builds a tree from it.
    if (!engine::JsonDepthWithin(text, kMaxRecordDepth)) {
        return fail("the record nests deeper than " + std::to_string(kMaxRecordDepth) + " levels");
    }
    // The last argument turns exceptions off; bad text gives a discarded value instead.
    nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    if (record.is_discarded()) {
        return fail("the record is not JSON");
    }
    if (!record.is_object()) {
        return fail("the record is not a JSON object");
    }
    // A part may be absent, but null or an array is refused. BackendProtocol indexes userData by
    // name, which throws on an array or a number.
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
    // One byte beyond the limit is enough to expose an oversized file: ParseRecord sees
    // kMaxRecordBytes + 1 bytes and refuses it, and the rest is never read.
    std::string text(kMaxRecordBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file ends the read early, so the count of bytes really read cuts off the zero
    // padding.
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string reason;
    auto record = ParseRecord(text, &reason);
    if (!record && error != nullptr) {
        *error = file.string() + ": " + reason;
    }
    return record;
}

}  // namespace server
