// An HTML form as an ordered list of text fields, and its
// application/x-www-form-urlencoded body: each name and value percent-encoded as UTF-8
// bytes (letters, digits and *-._ stay, a space becomes '+', every other byte %XX), pairs
// written name=value and joined by '&' in the order the fields were added.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HttpForm {
public:
    static constexpr const char* kContentType = "application/x-www-form-urlencoded";

    // A name added again replaces its value and keeps its place.
    void Add(const std::string& name, std::string value);
    // The value of a field, or null when the form has no such field.
    const std::string* Find(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }

    std::string Encode() const;
    static std::string EncodeComponent(std::string_view text);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
