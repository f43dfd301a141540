/*
 * Most values are ints and strings passed straight to PlayerPrefs under fixed keys, with booleans
 * going through ReadFlag and WriteFlag. Two take another path: the access token goes to
 * SecureStore, and the device id lives in a small file of its own in the data folder, which UserId
 * reads, checks and creates when needed. The saved game is layered on a plain string entry:
 * UpdateGameProgressData turns the record into JSON, GameProgressData parses it back, and
 * ClearGameProgressData empties it. The only value held in memory here is the fallback id inside
 * UserId.
 */
#include "game/storage/PreferenceManager.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/JsonRecord.h"
#include "engine/PlayerPrefs.h"
#include "engine/SecureStore.h"
#include "engine/TextFile.h"

namespace game {

namespace {

// These strings are the names the values are stored under, so a changed letter or capital makes a
// value saved earlier read as missing. The mixed capitalisation has to stay as it is.
constexpr const char* kIsOfflinePlay = "isOfflinePlay";
constexpr const char* kUserConsentStatus = "UserConsentStatus";
constexpr const char* kIsNewUser = "isNewUser";
constexpr const char* kIsUserConsent = "IsUserConsent";
constexpr const char* kAccessToken = "accessToken";
constexpr const char* kDeviceToken = "DeviceToken";
constexpr const char* kIsSoundOn = "IsSoundOn";
constexpr const char* kIsMusicOn = "IsMusicOn";
constexpr const char* kIsVibrationOn = "IsVibrationOn";
constexpr const char* kIsAdFreeUser = "IsAdFreeUser";
constexpr const char* kBestScore = "BestScore";
constexpr const char* kCurrentScore = "CurrentScore";
constexpr const char* kPurchaseData = "PurchaseData";
constexpr const char* kTotalMatchCount = "TotalMatchCount";
constexpr const char* kMatchCountInterstitial = "MatchCountInterstitial";
constexpr const char* kIsInstallReferrerUrlSend = "IsInstallReferrerUrlSend";
constexpr const char* kGameData = "GameData";
constexpr const char* kGameProgressDataJson = "GameProgressDataJson";

constexpr const char* kDeviceIdFile = "device-id";
constexpr std::size_t kDeviceIdLength = 32;  // 128 bits in hex

// Anything but exactly 1 reads false, so a damaged value never turns a setting on by accident.
bool ReadFlag(const char* key, bool defaultValue) {
    // The default takes the same integer form as a stored flag: with nothing stored and a default
    // of true, the store hands back 1 and the comparison gives true.
    return engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void WriteFlag(const char* key, bool value) { engine::PlayerPrefs::SetInt(key, value ? 1 : 0); }

// Accepts exactly 32 hex digits, in either case, and nothing else.
bool IsDeviceId(const std::string& text) {
    if (text.size() != kDeviceIdLength) {
        return false;
    }
    for (const char c : text) {
        // The cast matters because isxdigit is undefined for a negative char, which a damaged file
        // could contain.
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// Draws four 32-bit words and writes each as eight hex digits, 4 x 8 = 32, the length IsDeviceId
// demands.
std::string MakeDeviceId() {
    std::random_device entropy;
    std::ostringstream hex;
    hex << std::hex;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t word = entropy();
        // Digits go out one at a time from the top four bits down, so leading zeros are kept: 0xAB
        // comes out as 000000ab. Streaming the whole word would give just ab, and the id would be
        // too short to be accepted on the next read.
        for (int shift = 28; shift >= 0; shift -= 4) {
            hex << ((word >> shift) & 0xFU);
        }
    }
    return hex.str();
}

// The id and its line end; anything longer is not an id of ours and is not read whole.
constexpr std::size_t kDeviceIdFileMaxBytes = 64;

// Gives an empty string both when the file cannot be read and when its text is not an id. UserId
// treats the two alike and writes a new id over the file.
std::string ReadDeviceId(const std::filesystem::path& file) {
    std::optional<std::string> text = engine::ReadTextFile(file, kDeviceIdFileMaxBytes, nullptr);
    if (!text) {
        return {};
    }
    // Drops the line end that WriteDeviceId adds, which would otherwise fail the length check.
    while (!text->empty() && std::isspace(static_cast<unsigned char>(text->back())) != 0) {
        text->pop_back();
    }
    return IsDeviceId(*text) ? *text : std::string{};
}

// Written beside and then renamed over, so a crash never leaves half an id behind.
bool WriteDeviceId(const std::filesystem::path& file, const std::string& id) {
    std::error_code error;
    // A failure here is not checked on its own: without the folder the stream below cannot open,
    // and the flush check reports it. The rename then sets the error code anew.
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path partial = file.string() + ".partial";
    {
        // The inner block closes the stream before the rename, since some platforms refuse to
        // rename an open file. Truncating discards whatever an interrupted earlier write left
        // under this name.
        std::ofstream out(partial, std::ios::trunc);
        out << id << '\n';
        // One check covers a failed open, a failed write and a failed flush, because a stream
        // stays failed once any of them goes wrong.
        if (!out.flush()) {
            return false;
        }
    }
    std::filesystem::rename(partial, file, error);
    return !error;
}

}  // namespace

// Reads true until something is stored, so a first run counts as offline play allowed.
bool PreferenceManager::isOfflinePlay() { return ReadFlag(kIsOfflinePlay, true); }
void PreferenceManager::SetIsOfflinePlay(bool value) { WriteFlag(kIsOfflinePlay, value); }

std::string PreferenceManager::UserConsentStatus() {
    std::string status = engine::PlayerPrefs::GetString(kUserConsentStatus, "NONE");
    // The default above covers a missing key and this covers a stored empty text, so setting ""
    // reads back as "NONE".
    return status.empty() ? "NONE" : status;
}
void PreferenceManager::SetUserConsentStatus(const std::string& value) {
    engine::PlayerPrefs::SetString(kUserConsentStatus, value);
}

bool PreferenceManager::IsNewUser() { return ReadFlag(kIsNewUser, true); }
void PreferenceManager::SetIsNewUser(bool value) { WriteFlag(kIsNewUser, value); }

// Stored apart from UserConsentStatus: setting one does not change the other.
bool PreferenceManager::IsUserConsent() { return ReadFlag(kIsUserConsent, true); }
void PreferenceManager::SetIsUserConsent(bool value) { WriteFlag(kIsUserConsent, value); }

std::string PreferenceManager::UserId() {
    // Made once per installation and kept in the data folder until the platform's own
    // device id is reached through the engine.
    const std::filesystem::path file = engine::Application::persistentDataPath() / kDeviceIdFile;
    if (std::string stored = ReadDeviceId(file); !stored.empty()) {
        return stored;
    }
    // Initialised the first time a call gets past the stored id, then kept, so repeated failed
    // writes in one run all return the same id.
    static const std::string fallback = MakeDeviceId();  // one id per run when it cannot be kept
    // Handed out only after it has been written, so the next call finds the same id in the file.
    std::string fresh = MakeDeviceId();
    if (!WriteDeviceId(file, fresh)) {
        engine::Debug::LogWarning("cannot keep the device id in " + file.string() + "; using one for this run only");
        return fallback;
    }
    return fresh;
}

std::string PreferenceManager::AccessToken() { return engine::SecureStore::GetString(kAccessToken, ""); }
void PreferenceManager::SetAccessToken(const std::string& value) {
    engine::SecureStore::SetString(kAccessToken, value);
}

std::string PreferenceManager::DeviceToken() { return engine::PlayerPrefs::GetString(kDeviceToken, ""); }
void PreferenceManager::SetDeviceToken(const std::string& value) {
    engine::PlayerPrefs::SetString(kDeviceToken, value);
}

// Sound, music and vibration start switched on; the ad-free flag further down starts off.
bool PreferenceManager::IsSoundOn() { return ReadFlag(kIsSoundOn, true); }
void PreferenceManager::SetIsSoundOn(bool value) { WriteFlag(kIsSoundOn, value); }

bool PreferenceManager::IsMusicOn() { return ReadFlag(kIsMusicOn, true); }
void PreferenceManager::SetIsMusicOn(bool value) { WriteFlag(kIsMusicOn, value); }

bool PreferenceManager::IsVibrationOn() { return ReadFlag(kIsVibrationOn, true); }
void PreferenceManager::SetIsVibrationOn(bool value) { WriteFlag(kIsVibrationOn, value); }

bool PreferenceManager::IsAdFreeUser() { return ReadFlag(kIsAdFreeUser, false); }
void PreferenceManager::SetIsAdFreeUser(bool value) { WriteFlag(kIsAdFreeUser, value); }

int PreferenceManager::BestScore() { return engine::PlayerPrefs::GetInt(kBestScore, 0); }
// Stores whatever it is given without comparing it to the old best, so the caller decides whether
// a score is a record.
void PreferenceManager::SetBestScore(int value) { engine::PlayerPrefs::SetInt(kBestScore, value); }

int PreferenceManager::CurrentScore() { return engine::PlayerPrefs::GetInt(kCurrentScore, 0); }
void PreferenceManager::SetCurrentScore(int value) { engine::PlayerPrefs::SetInt(kCurrentScore, value); }

std::string PreferenceManager::PurchaseData() { return engine::PlayerPrefs::GetString(kPurchaseData, ""); }
void PreferenceManager::SetPurchaseData(const std::string& value) {
    engine::PlayerPrefs::SetString(kPurchaseData, value);
}

int PreferenceManager::TotalMatchCount() { return engine::PlayerPrefs::GetInt(kTotalMatchCount, 0); }
void PreferenceManager::SetTotalMatchCount(int value) { engine::PlayerPrefs::SetInt(kTotalMatchCount, value); }

int PreferenceManager::MatchCountInterstitial() { return engine::PlayerPrefs::GetInt(kMatchCountInterstitial, 0); }
void PreferenceManager::SetMatchCountInterstitial(int value) {
    engine::PlayerPrefs::SetInt(kMatchCountInterstitial, value);
}

bool PreferenceManager::IsInstallReferrerUrlSend() { return ReadFlag(kIsInstallReferrerUrlSend, false); }
void PreferenceManager::SetIsInstallReferrerUrlSend(bool value) { WriteFlag(kIsInstallReferrerUrlSend, value); }

std::string PreferenceManager::GameData() { return engine::PlayerPrefs::GetString(kGameData, ""); }
void PreferenceManager::SetGameData(const std::string& value) { engine::PlayerPrefs::SetString(kGameData, value); }

std::string PreferenceManager::GameProgressDataJson() {
    return engine::PlayerPrefs::GetString(kGameProgressDataJson, "");
}
void PreferenceManager::SetGameProgressDataJson(const std::string& value) {
    engine::PlayerPrefs::SetString(kGameProgressDataJson, value);
}

// Replaces the whole saved text with the new record; nothing is merged with the earlier save.
void PreferenceManager::UpdateGameProgressData(const ::game::GameProgressData& gameProgressData) {
    SetGameProgressDataJson(engine::WriteRecord(gameProgressData));
}

// An empty text is the normal "no save" state and returns quietly; only text that fails to parse
// is logged. Unreadable text stays in the store until the next update or clear replaces it.
std::optional<::game::GameProgressData> PreferenceManager::GameProgressData() {
    const std::string text = GameProgressDataJson();
    if (text.empty()) {
        return std::nullopt;
    }
    std::string error;
    std::optional<::game::GameProgressData> saved = engine::ParseRecord<::game::GameProgressData>(text, &error);
    if (!saved) {
        // A save the game cannot read is no save: play starts afresh instead of stalling.
        engine::Debug::LogError("the saved game cannot be read and is ignored: " + error);
    }
    return saved;
}

void PreferenceManager::ClearGameProgressData() { SetGameProgressDataJson(""); }

}  // namespace game
