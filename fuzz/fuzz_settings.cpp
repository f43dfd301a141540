// The settings file and the --setting overrides on top of the shipped keys.
#include <string>

#include "engine/Debug.h"
#include "engine/Settings.h"
#include "fuzz/FuzzInput.h"

namespace {
constexpr const char* kShipped =
    R"({"backendBaseUrl": "http://127.0.0.1:8765/", "versionName": "1.0.0", "versionCode": 1, "sound": true,
        "ratio": 0.5})";

void ReadEveryKey() {
    for (const char* key : {"backendBaseUrl", "versionName", "versionCode", "sound", "ratio", "other"}) {
        engine::Settings::GetString(key);
        engine::Settings::GetInt(key, 0);
        engine::Settings::GetBool(key, false);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    std::string error;
    // As a whole file.
    if (!engine::Settings::LoadText(text, "fuzz", &error)) {
        fuzz::Require(!error.empty());
    }
    ReadEveryKey();
    // As command-line overrides, one a line.
    fuzz::Require(engine::Settings::LoadText(kShipped, "shipped", &error));
    for (const std::string& assignment : fuzz::Split(text, '\n')) {
        if (!engine::Settings::Override(assignment, &error)) {
            fuzz::Require(!error.empty() && error.find('\n') == std::string::npos);
        }
    }
    ReadEveryKey();
    return 0;
}
