// Deployment settings: the backend base URL, the store page prefix, the package identifier,
// the version. They come from content/settings.json (one flat JSON object of text, number
// and true/false values) and may be overridden from the command line with key=value. A
// getter answers its default when the key is absent or its value does not read as the
// kind asked for (with a warning in the latter case).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    Settings() = delete;

    // Replaces every setting with those of the file. False, with the reason in *error and
    // the settings unchanged, when it cannot be read or is not a flat object.
    static bool Load(const std::filesystem::path& file, std::string* error = nullptr);
    // "key=value": the value is the text after the first '='. The key must be one the file
    // holds and the value must read as that key's kind there (a text takes anything, a whole
    // number an integer, a flag true or false). False with the reason in *error otherwise.
    static bool Override(std::string_view assignment, std::string* error = nullptr);
    static void Clear();

    static bool HasKey(std::string_view key);
    // Numbers and flags read as their JSON text ("1", "true").
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // JSON integers that fit, and texts holding one ("42").
    static int GetInt(std::string_view key, int defaultValue = 0);
    // true/false, and the texts "true", "false", "1", "0".
    static bool GetBool(std::string_view key, bool defaultValue = false);
};

}  // namespace engine
