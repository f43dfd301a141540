/*
 * Keeps one process-wide map of settings, parsed from a flat JSON object, and answers typed
 * lookups from it. Load fills the map, and Override then replaces single values that are already
 * there, so overrides have to follow the load. The getters share one lookup, convert the stored
 * JSON anew on each call and fall back to the caller's default. Load and Override report failure
 * through a false result and an optional message, while a getter that cannot convert a value logs
 * a warning.
 */
#include "engine/Settings.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/Debug.h"
#include "engine/JsonText.h"
#include "engine/TextFile.h"

namespace engine {

namespace {

using Values = std::map<std::string, nlohmann::json, std::less<>>;

constexpr std::size_t kMaxSettingsFileBytes = 64U * 1024U;

// Built on the first call, so it does not depend on the order in which other static objects are
// initialised.
Values& Current() {
    static Values values;
    return values;
}

// Returns false so that a caller can report and leave in one statement. A null error drops the
// message.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// The pointer leads into the map: it stays good across Override, which changes values in place,
// but not across Load or Clear.
const nlohmann::json* Find(std::string_view key) {
    const auto it = Current().find(key);
    return it != Current().end() ? &it->second : nullptr;
}

void WarnUnreadable(std::string_view key, const nlohmann::json& value, const char* wanted) {
    // An override can put arbitrary command-line bytes into a text value, and dump() throws on
    // invalid UTF-8 unless told to replace it.
    const std::string shown = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Debug::LogWarning("setting \"" + std::string(key) + "\" = " + shown + " is not " + wanted + "; using the default");
}

template <class T>
std::optional<T> NumberFrom(std::string_view text) {
    T number{};
    // The parse must use up the whole text, so "42" is read but "42px", " 42" and "+42" are not. A
    // number too large for T sets ec and gives nothing.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

std::optional<int> IntegerFrom(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        // JSON integers may be stored unsigned, and the library counts those as integers too. Each
        // is read in its own signedness before the range check, since 18446744073709551615 read as
        // signed would become -1 and pass.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            return std::in_range<int>(number) ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
        }
        const auto number = value.get<std::int64_t>();
        return std::in_range<int>(number) ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
    }
    if (value.is_string()) {
        return NumberFrom<int>(value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

std::optional<bool> FlagFrom(const nlohmann::json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "true" || text == "1") {
            return true;
        }
        if (text == "false" || text == "0") {
            return false;
        }
    }
    // The numbers 0 and 1 count as flags; 2 does not, nor does 1.0, which is stored as a
    // floating-point value.
    if (value.is_number_integer() && (value == 0 || value == 1)) {
        return value == 1;
    }
    return std::nullopt;
}

// An override takes the kind of the value it replaces, so a getter never meets a value of
// a kind the shipped file did not have.
std::optional<nlohmann::json> ValueLike(const nlohmann::json& shipped, std::string_view text) {
    if (shipped.is_string()) {
        return nlohmann::json(std::string(text));
    }
    // Only the two words are taken here. "1" is refused for a flag, although FlagFrom would read
    // it from a text setting.
    if (shipped.is_boolean()) {
        if (text == "true" || text == "false") {
            return nlohmann::json(text == "true");
        }
        return std::nullopt;
    }
    if (shipped.is_number_integer()) {
        if (const auto number = NumberFrom<std::int64_t>(text)) {
            return nlohmann::json(*number);
        }
        return std::nullopt;
    }
    // Load admits texts, numbers and flags only, so a floating-point number is what remains. The
    // finite check is needed because from_chars also reads "inf" and "nan", which JSON cannot
    // express.
    const auto number = NumberFrom<double>(text);
    if (number && std::isfinite(*number)) {
        return nlohmann::json(*number);
    }
    return std::nullopt;
}

// Has no wording for texts, because ValueLike accepts any text for them and so never fails.
std::string KindOf(const nlohmann::json& shipped) {
    if (shipped.is_boolean()) {
        return "true or false";
    }
    return shipped.is_number_integer() ? "a whole number" : "a number";
}

std::string KnownKeys() {
    if (Current().empty()) {
        return " (no settings are loaded)";
    }
    std::string keys;
    for (const auto& [key, value] : Current()) {
        keys += (keys.empty() ? "" : ", ") + key;
    }
    return " (known: " + keys + ")";
}

}  // namespace

bool Settings::Load(const std::filesystem::path& file, std::string* error) {
    std::string reason;
    const std::optional<std::string> text = ReadTextFile(file, kMaxSettingsFileBytes, &reason);
    if (!text) {
        return Fail(error, "cannot read the settings file " + file.string() + ": " + reason);
    }
    const std::optional<nlohmann::json> parsed = ParseJsonText(*text, &reason);
    if (!parsed) {
        return Fail(error, file.string() + " is not valid JSON: " + reason);
    }
    if (!parsed->is_object()) {
        return Fail(error, file.string() + " must hold one JSON object of settings");
    }
    // Filled on the side and moved in only after the last entry passes, so a bad entry halfway
    // leaves the earlier settings whole.
    Values values;
    for (const auto& [key, value] : parsed->items()) {
        // Null, lists and nested objects stop here; ValueLike and KindOf rely on meeting none of
        // them.
        if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
            return Fail(error, file.string() + ": setting \"" + key + "\" must be a text, a number or true/false");
        }
        values.emplace(key, value);
    }
    Current() = std::move(values);
    return true;
}

bool Settings::Override(std::string_view assignment, std::string* error) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        return Fail(error, "a setting must be key=value, not \"" + std::string(assignment) + "\"");
    }
    if (equals == 0) {
        return Fail(error, "a setting needs a key before '=' in \"" + std::string(assignment) + "\"");
    }
    const std::string key(assignment.substr(0, equals));
    const auto known = Current().find(key);
    if (known == Current().end()) {
        return Fail(error, "unknown setting \"" + key + "\"" + KnownKeys());
    }
    // The split is at the first '=', so "query=a=b" sets query to "a=b". For "query=" the start
    // equals the length, which substr allows, and the text is empty.
    const std::string_view text = assignment.substr(equals + 1);
    std::optional<nlohmann::json> value = ValueLike(known->second, text);
    if (!value) {
        return Fail(error,
                    "setting \"" + key + "\" needs " + KindOf(known->second) + ", not \"" + std::string(text) + "\"");
    }
    // Only the map in memory changes; the next Load replaces it, overrides included.
    known->second = std::move(*value);
    return true;
}

void Settings::Clear() { Current().clear(); }

bool Settings::HasKey(std::string_view key) { return Find(key) != nullptr; }

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return std::string(defaultValue);
    }
    // dump() would put quotes and escapes around a text, so texts are returned directly.
    return value->is_string() ? value->get<std::string>() : value->dump();
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return defaultValue;
    }
    const std::optional<int> number = IntegerFrom(*value);
    // The result is not stored, so an unreadable value warns again on each call.
    if (!number) {
        WarnUnreadable(key, *value, "a whole number");
    }
    return number.value_or(defaultValue);
}

bool Settings::GetBool(std::string_view key, bool defaultValue) {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return defaultValue;
    }
    const std::optional<bool> flag = FlagFrom(*value);
    if (!flag) {
        WarnUnreadable(key, *value, "true or false");
    }
    return flag.value_or(defaultValue);
}

}  // namespace engine
