/*
 * Keeps the fields in one vector and turns them into a request body. Add and Find compare names
 * exactly, and since Add never stores a name twice, Find has at most one match; Encode then walks
 * the vector in order.
 */
#include "engine/HttpForm.h"

#include <algorithm>

namespace engine {

void HttpForm::Add(const std::string& name, std::string value) {
    const auto it = std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f.first == name; });
    if (it != fields_.end()) {
        it->second = std::move(value);
    } else {
        fields_.emplace_back(name, std::move(value));
    }
}

// The pointer aims into the stored fields, so a later Add of a new name may move them and leave it
// dangling.
const std::string* HttpForm::Find(std::string_view name) const {
    const auto it = std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f.first == name; });
    return it != fields_.end() ? &it->second : nullptr;
}

std::string HttpForm::EncodeComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Through unsigned char, bytes above 0x7F stay positive, so the shift below yields an
        // index from 0 to 15: 0xE9 becomes %E9.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' || byte == '_';
        if (plain) {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string HttpForm::Encode() const {
    std::string body;
    for (const auto& [name, value] : fields_) {
        if (!body.empty()) {
            body += '&';
        }
        body += EncodeComponent(name);
        body += '=';
        body += EncodeComponent(value);
    }
    return body;
}

}  // namespace engine
