// Plain records to and from JSON text. The keys are exactly the field names; a missing key
// keeps the field's default and an unknown key is ignored, so older and newer texts still
// read. A value of the wrong type makes the whole text unreadable rather than half-read:
// integers take only JSON integers that fit, flags only true/false, floats any number,
// texts only strings, lists only arrays (each element checked the same way) and nested
// records only objects.
//
//   struct CellData { int type = 0; int x = 0; int y = 0; };
//   BP_JSON_RECORD(CellData, type, x, y)   // beside the type, in its namespace
//
//   std::string error;
//   std::optional<CellData> cell = engine::ParseRecord<CellData>(text, &error);
//   std::string text = engine::WriteRecord(*cell);   // compact, no indentation
//
// ParseRecord and WriteRecord never throw. The from_json the macro defines (for
// nlohmann's own get<T>()) throws engine::JsonRecordError on a wrong type.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/JsonText.h"
#include "engine/Math.h"

namespace engine {

class JsonRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace jsonrecord {

// Where in the text a read went wrong ("patternData[2].cellData[0].x") and why.
struct ReadError {
    std::string path;
    std::string message;

    std::string Describe() const { return path.empty() ? message : path + ": " + message; }
};

// Defined for every record by BP_JSON_RECORD; found by argument-dependent lookup.
template <class T>
concept Record = requires(const nlohmann::json& json, T& value, ReadError& error) {
    { BpReadJsonRecord(json, value, error) } -> std::same_as<bool>;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// The offending value, described without walking into it (it may be nested deep).
inline std::string Found(const nlohmann::json& json) { return DescribeJsonValue(json); }

inline bool Fail(ReadError& error, std::string message) {
    error.path.clear();
    error.message = std::move(message);
    return false;
}

// Puts an outer key or index in front of the path of a failure found deeper down.
inline void PrefixPath(ReadError& error, const std::string& outer) {
    if (error.path.empty()) {
        error.path = outer;
    } else if (error.path.front() == '[') {
        error.path = outer + error.path;
    } else {
        error.path = outer + "." + error.path;
    }
}

template <class T>
bool ReadValue(const nlohmann::json& json, T& value, ReadError& error);

template <class T>
bool ReadInteger(const nlohmann::json& json, T& value, ReadError& error) {
    if (!json.is_number_integer()) {
        return Fail(error, "expected an integer, found " + Found(json));
    }
    const bool fits = json.is_number_unsigned() ? std::in_range<T>(json.get<std::uint64_t>())
                                                : std::in_range<T>(json.get<std::int64_t>());
    if (!fits) {
        return Fail(error, "integer out of range: " + json.dump());
    }
    value = json.is_number_unsigned() ? static_cast<T>(json.get<std::uint64_t>())
                                      : static_cast<T>(json.get<std::int64_t>());
    return true;
}

template <class T>
bool ReadFloat(const nlohmann::json& json, T& value, ReadError& error) {
    if (!json.is_number()) {
        return Fail(error, "expected a number, found " + Found(json));
    }
    const double number = json.get<double>();
    // Narrowing a double beyond the float's range is undefined; refuse it instead.
    if (std::isfinite(number) && std::fabs(number) > static_cast<double>(std::numeric_limits<T>::max())) {
        return Fail(error, "number out of range: " + json.dump());
    }
    value = static_cast<T>(number);
    return true;
}

template <class T>
bool ReadVector(const nlohmann::json& json, T& value, ReadError& error) {
    if (!json.is_array()) {
        return Fail(error, "expected an array, found " + Found(json));
    }
    T items;
    items.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        typename T::value_type item{};
        if (!ReadValue(json[i], item, error)) {
            PrefixPath(error, "[" + std::to_string(i) + "]");
            return false;
        }
        items.push_back(std::move(item));
    }
    value = std::move(items);
    return true;
}

// Any other type goes to nlohmann's own conversion; its complaint becomes ours.
template <class T>
bool ReadOther(const nlohmann::json& json, T& value, ReadError& error) {
    try {
        json.get_to(value);
        return true;
    } catch (const std::exception& e) {
        return Fail(error, e.what());
    }
}

template <class T>
bool ReadValue(const nlohmann::json& json, T& value, ReadError& error) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            return Fail(error, "expected true or false, found " + Found(json));
        }
        value = json.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadInteger(json, raw, error)) {
            return false;
        }
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(json, value, error);
    } else if constexpr (std::is_floating_point_v<T>) {
        return ReadFloat(json, value, error);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) {
            return Fail(error, "expected a string, found " + Found(json));
        }
        value = json.get<std::string>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        return ReadVector(json, value, error);
    } else if constexpr (Record<T>) {
        if (!json.is_object()) {
            return Fail(error, "expected an object, found " + Found(json));
        }
        return BpReadJsonRecord(json, value, error);
    } else {
        return ReadOther(json, value, error);
    }
}

// One field of a record: absent keeps the default; present must read.
template <class T>
bool ReadField(const nlohmann::json& object, const char* key, T& field, ReadError& error) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    if (!ReadValue(*it, field, error)) {
        PrefixPath(error, key);
        return false;
    }
    return true;
}

// The shortest decimal that reads back as the same float: 0.1F is written 0.1, not
// 0.100000001490116.
template <class T>
double ShortestDecimal(T value) {
    if (!std::isfinite(value)) {
        return static_cast<double>(value);  // written as null, as nlohmann does
    }
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double decimal = static_cast<double>(value);
    std::from_chars(buffer, written.ptr, decimal);
    return decimal;
}

template <class T>
nlohmann::json WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, float>) {
        return ShortestDecimal(value);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (IsVector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& item : value) {
            items.push_back(WriteValue(item));
        }
        return items;
    } else {
        return nlohmann::json(value);
    }
}

template <class T>
void FromJsonOrThrow(const nlohmann::json& json, T& value) {
    ReadError error;
    if (!ReadValue(json, value, error)) {
        throw JsonRecordError(error.Describe());
    }
}

}  // namespace jsonrecord

// The record in the text, or nullopt with the reason in *error (malformed JSON, a value
// of the wrong type or out of range, a text that is not an object, nesting too deep).
template <class T>
std::optional<T> ParseRecord(std::string_view text, std::string* error) {
    auto fail = [error](std::string message) -> std::optional<T> {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return std::nullopt;
    };
    std::string parseError;
    const std::optional<nlohmann::json> json = ParseJsonText(text, &parseError);
    if (!json) {
        return fail(std::move(parseError));
    }
    T record{};
    jsonrecord::ReadError readError;
    if (!jsonrecord::ReadValue(*json, record, readError)) {
        return fail(readError.Describe());
    }
    return record;
}

// Compact JSON of the record. Text that is not valid UTF-8 is written with replacement
// characters rather than failing the whole write.
template <class T>
std::string WriteRecord(const T& record) {
    return jsonrecord::WriteValue(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine

#define BP_JSON_RECORD_WRITE_FIELD(field) bpJson[#field] = ::engine::jsonrecord::WriteValue(bpRecord.field);
#define BP_JSON_RECORD_READ_FIELD(field) &&::engine::jsonrecord::ReadField(bpJson, #field, bpRecord.field, bpError)

// Defines to_json / from_json (and the strict reader behind ParseRecord) for a record whose
// JSON keys are the named fields. Put it in the record's namespace, after the type.
#define BP_JSON_RECORD(Type, ...)                                                                      \
    [[maybe_unused]] inline void to_json(nlohmann::json& bpJson, const Type& bpRecord) {               \
        bpJson = nlohmann::json::object();                                                             \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(BP_JSON_RECORD_WRITE_FIELD, __VA_ARGS__))             \
    }                                                                                                  \
    [[maybe_unused]] inline bool BpReadJsonRecord(const nlohmann::json& bpJson, Type& bpRecord,        \
                                                  ::engine::jsonrecord::ReadError& bpError) {          \
        return true NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(BP_JSON_RECORD_READ_FIELD, __VA_ARGS__)); \
    }                                                                                                  \
    [[maybe_unused]] inline void from_json(const nlohmann::json& bpJson, Type& bpRecord) {             \
        ::engine::jsonrecord::FromJsonOrThrow(bpJson, bpRecord);                                       \
    }

namespace engine {

// Points and colours are records of their components, {"x":1.5,"y":-2}.
BP_JSON_RECORD(Vector2, x, y)
BP_JSON_RECORD(Vector3, x, y, z)
BP_JSON_RECORD(Color, r, g, b, a)

}  // namespace engine
