// The game's only door to the preference store: typed getters and setters under fixed keys.
// No cache of its own: every read asks the store and every write goes to it at once. Flags
// are kept as the integers 1 and 0 and read true only for exactly 1.
#pragma once

#include <optional>
#include <string>

#include "game/model/Model.h"

namespace game {

class PreferenceManager {
public:
    PreferenceManager() = delete;

    static bool isOfflinePlay();
    static void SetIsOfflinePlay(bool value);
    // "NONE" when nothing (or an empty text) is stored.
    static std::string UserConsentStatus();
    static void SetUserConsentStatus(const std::string& value);
    static bool IsNewUser();
    static void SetIsNewUser(bool value);
    static bool IsUserConsent();
    static void SetIsUserConsent(bool value);
    // The device's own id; never stored in the preferences.
    static std::string UserId();
    // Kept in the protected credential store, never in the plain one.
    static std::string AccessToken();
    static void SetAccessToken(const std::string& value);
    static std::string DeviceToken();
    static void SetDeviceToken(const std::string& value);
    static bool IsSoundOn();
    static void SetIsSoundOn(bool value);
    static bool IsMusicOn();
    static void SetIsMusicOn(bool value);
    static bool IsVibrationOn();
    static void SetIsVibrationOn(bool value);
    static bool IsAdFreeUser();
    static void SetIsAdFreeUser(bool value);
    static int BestScore();
    static void SetBestScore(int value);
    static int CurrentScore();
    static void SetCurrentScore(int value);
    static std::string PurchaseData();
    static void SetPurchaseData(const std::string& value);
    static int TotalMatchCount();
    static void SetTotalMatchCount(int value);
    static int MatchCountInterstitial();
    static void SetMatchCountInterstitial(int value);
    static bool IsInstallReferrerUrlSend();
    static void SetIsInstallReferrerUrlSend(bool value);
    // The configuration record as JSON text.
    static std::string GameData();
    static void SetGameData(const std::string& value);
    // The saved game as JSON text; "" means no saved game.
    static std::string GameProgressDataJson();
    static void SetGameProgressDataJson(const std::string& value);

    // Stores the record as compact JSON.
    static void UpdateGameProgressData(const ::game::GameProgressData& gameProgressData);
    // The saved game; nothing when none is stored or the stored text cannot be read.
    static std::optional<::game::GameProgressData> GameProgressData();
    // Forgets the saved game (stores an empty text).
    static void ClearGameProgressData();
};

}  // namespace game
