// Whatever the preference store holds (another version, a hand edit, a damaged save), every
// preference the game reads answers without crashing. Input lines are "key=value"; a value
// starting with '#' is stored as an integer.
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "fuzz/FuzzInput.h"
#include "game/storage/PreferenceManager.h"

namespace {
void StoreLine(const std::string& line) {
    const std::size_t equals = line.find('=');
    const std::string key = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    long long number = 0;
    if (!value.empty() && value[0] == '#' &&
        std::from_chars(value.data() + 1, value.data() + value.size(), number).ec == std::errc()) {
        // Values wider than an int are what a later version might have stored.
        engine::PlayerPrefs::SetInt(key, static_cast<int>(number));
    } else {
        engine::PlayerPrefs::SetString(key, value);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool opened = [] {
        static const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("bp-fuzz-prefs-" + std::to_string(::getpid()));
        engine::Application::SetPersistentDataPath(folder);
        const bool inFile = engine::PlayerPrefs::Open(folder / "prefs.sqlite");
        // Registered after the store exists, so it runs while the store still does.
        std::atexit([] {
            engine::PlayerPrefs::Close();
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return inFile;
    }();
    (void)opened;
    engine::PlayerPrefs::DeleteAll();
    for (const std::string& line : fuzz::Split(fuzz::AsText(data, size), '\n')) {
        StoreLine(line);
    }
    using game::PreferenceManager;
    PreferenceManager::isOfflinePlay();
    PreferenceManager::UserConsentStatus();
    PreferenceManager::IsNewUser();
    PreferenceManager::IsUserConsent();
    PreferenceManager::DeviceToken();
    PreferenceManager::IsSoundOn();
    PreferenceManager::IsMusicOn();
    PreferenceManager::IsVibrationOn();
    PreferenceManager::IsAdFreeUser();
    PreferenceManager::BestScore();
    PreferenceManager::CurrentScore();
    PreferenceManager::PurchaseData();
    PreferenceManager::TotalMatchCount();
    PreferenceManager::MatchCountInterstitial();
    PreferenceManager::IsInstallReferrerUrlSend();
    PreferenceManager::GameData();
    PreferenceManager::GameProgressData();
    // Waits for a log fold the writes may have started on its own thread: libFuzzer's leak
    // check between inputs must not meet a connection half torn down.
    engine::PlayerPrefs::Checkpoint();
    return 0;
}
