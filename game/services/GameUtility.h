// The app-wide service component: exactly one lives for the whole run. It fixes the frame
// rate and keeps the screen awake, seeds the stored configuration record from the built-in
// content/GameData.json, keeps the record in force (GameData), synchronises with the
// backend ("appData" at start, on restart and at a first new best score; "appVisit"),
// opens the store and privacy pages, captures the screen for sharing and answers the
// screen's density bucket.
//
// Hooks: Awake registers the instance (a second one destroys its own object); Start seeds
// the record and runs SyncUserData(true).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "game/model/Model.h"
#include "vornik/CallRestAPI.h"

namespace engine {
class GameObject;
}

namespace game {

class GameUtility : public engine::Component {
public:
    using ScreenshotCallback = std::function<void(const std::vector<std::uint8_t>& bytes, const std::string& path)>;

    static constexpr const char* kScreenshotName = "Screenshot.jpg";
    static constexpr float kScreenshotPoll = 0.1F;

    ~GameUtility() override;

    static GameUtility* Instance() { return instance_; }

    std::unique_ptr<vornik::CallRestAPI> callRestAPI;
    std::vector<engine::Color> selectedColor;
    std::function<void()> onRewardsAdsCompleteShow;
    engine::GameObject* progressBar = nullptr;
    float backgroundTime = 0.0F;

    // World position of the screen's top-right corner.
    engine::Vector2 ScreenSize() const { return screenSize_; }
    // The record in force; null until the first SyncUserData.
    const ::game::GameData* GameData() const { return gameData_ ? &*gameData_ : nullptr; }

    void Awake() override;
    void Start() override;

    // Re-reads the stored record and posts "appData"; "send_ad_data" goes only with uploadAdData.
    void SyncUserData(bool uploadAdData);
    void AppVisit();
    // The callback of both posts.
    void OnResult(const std::string& action, const std::shared_ptr<vornik::Payload>& payload, int resultCode,
                  const std::optional<std::string>& result, const std::string& error);

    static std::string GetPath(const std::string& url);
    static void DeleteFile(const std::string& path);
    void RateUs();
    void PrivacyPolicy();
    static float DensityScale();

    void CaptureScreenshot(ScreenshotCallback data);
    engine::Routine TakeScreenShot(ScreenshotCallback data);

private:
    void StartPost(const std::string& action, std::shared_ptr<vornik::Payload> payload);
    void ApplyAppData(const std::shared_ptr<vornik::Payload>& payload, const std::string& result);

    static GameUtility* instance_;
    engine::Vector2 screenSize_;
    std::optional<::game::GameData> gameData_;
};

}  // namespace game
