/*
 * Keeps the game's configuration record and trades it with the backend, beside a few device and
 * page helpers. Start makes sure a stored text exists, then SyncUserData parses it into the record
 * in force and posts the player's state through StartPost. The answer comes back through OnResult,
 * and ApplyAppData replaces both the stored text and the record in force once the reply parses.
 * Awake has to run before any post, because it creates the request object that StartPost uses.
 * Screenshots run as a separate routine that polls for the finished file.
 */
#include "game/services/GameUtility.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/ScreenCapture.h"
#include "engine/Settings.h"
#include "engine/UIText.h"
#include "game/board/GameBoard.h"
#include "game/storage/PreferenceManager.h"
#include "vornik/StandIns.h"

namespace game {

namespace {

using vornik::standin::UrlHandler;

std::optional<GameData> BuiltInGameData() { return GameData::Parse(LoadGameDataText()); }

// Reads the file as raw bytes; one that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

GameUtility* GameUtility::instance_ = nullptr;

GameUtility::~GameUtility() {
    // A scene that ends runs no hooks: the instance must not outlive its object.
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void GameUtility::Awake() {
    if (instance_ != nullptr && instance_ != this) {
        // The early return leaves the first instance registered and the duplicate without a
        // request object. When the duplicate is destroyed, the destructor's check keeps it from
        // clearing the first one's registration.
        engine::Scene::Active()->Destroy(&gameObject());
        return;
    }
    instance_ = this;
    engine::Application::SetTargetFrameRate(60);
    engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
    // Without a main camera the size keeps its initial value.
    if (engine::Camera* camera = engine::Camera::main()) {
        const engine::Vector3 corner = camera->ScreenToWorldPoint(
            {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 0.0F});
        screenSize_ = {corner.x, corner.y};
    }
    callRestAPI = std::make_unique<vornik::CallRestAPI>();
}

void GameUtility::Start() {
    // Only an empty store is seeded, so a record saved from an earlier reply survives a restart.
    if (PreferenceManager::GameData().empty()) {
        PreferenceManager::SetGameData(LoadGameDataText());
    }
    SyncUserData(true);
}

void GameUtility::SyncUserData(bool uploadAdData) {
    gameData_ = GameData::Parse(PreferenceManager::GameData());
    if (!gameData_) {
        // A stored text that no longer reads must not leave the game without a record.
        gameData_ = BuiltInGameData();
    }
    // With no network, the offline-play flag comes from the built-in record instead of the stored
    // one. Only the copy in memory changes; the stored text keeps its own flag.
    if (!vornik::standin::IsNetworkAvaliable() && gameData_) {
        if (const std::optional<::game::GameData> builtIn = BuiltInGameData()) {
            gameData_->appUpdateData.isOfflinePlay = builtIn->appUpdateData.isOfflinePlay;
        }
    }
    auto payload = std::make_shared<vornik::Payload>();
    payload->Add("platform", vornik::standin::Plateform());
    payload->Add("version_code", std::to_string(vornik::standin::VersionCode()));
    payload->Add("device_id", PreferenceManager::UserId());
    payload->Add("best_score", std::to_string(PreferenceManager::BestScore()));
    payload->Add("is_ad_free", PreferenceManager::IsAdFreeUser() ? "1" : "0");
    payload->Add("device_token", PreferenceManager::DeviceToken());
    // The referrer goes with each sync until ApplyAppData marks it as sent, so a failed post
    // simply carries it again next time.
    if (!PreferenceManager::IsInstallReferrerUrlSend()) {
        payload->Add("install_referrer_url", vornik::standin::Base64Encode(vornik::standin::GetInstallReferrer()));
    }
    payload->Add("purchase_data", PreferenceManager::PurchaseData());
    if (uploadAdData) {
        payload->Add("send_ad_data", "1");
    }
    StartPost(UrlHandler::ACTION_GET_APP_DATA, std::move(payload));
}

void GameUtility::AppVisit() {
    auto payload = std::make_shared<vornik::Payload>();
    payload->Add("device_id", PreferenceManager::UserId());
    payload->Add("install_referrer_url", vornik::standin::Base64Encode(vornik::standin::GetInstallReferrer()));
    StartPost(UrlHandler::ACTION_APP_VISIT, std::move(payload));
}

void GameUtility::StartPost(const std::string& action, std::shared_ptr<vornik::Payload> payload) {
    auto onResult = [this](const std::string& a, const std::shared_ptr<vornik::Payload>& p, int code,
                           const std::optional<std::string>& result,
                           const std::string& error) { OnResult(a, p, code, result, error); };
    StartRoutine(callRestAPI->PostDataUsingPostMethod(UrlHandler::baseUrl(), action, std::move(payload), onResult));
}

void GameUtility::OnResult(const std::string& action, const std::shared_ptr<vornik::Payload>& payload, int resultCode,
                           const std::optional<std::string>& result, const std::string& /*error*/) {
    if (action == UrlHandler::ACTION_APP_VISIT) {
        RequestResult::Parse(result.value_or(""));  // nothing in it is used yet
        return;
    }
    // On a failed request or a missing body, the record that SyncUserData loaded stays in force.
    if (action != UrlHandler::ACTION_GET_APP_DATA || resultCode != vornik::CallRestAPI::OK || !result) {
        return;
    }
    ApplyAppData(payload, *result);
}

void GameUtility::ApplyAppData(const std::shared_ptr<vornik::Payload>& payload, const std::string& result) {
    // Parsing comes before storing, so an unreadable reply leaves both the stored text and the
    // record in force as they were.
    std::optional<::game::GameData> reply = GameData::Parse(result);
    if (!reply) {
        return;
    }
    PreferenceManager::SetGameData(result);
    gameData_ = std::move(reply);
    // The server has the referrer once it accepted a sync that carried one.
    if (const std::string* referrer = payload ? payload->Find("install_referrer_url") : nullptr;
        referrer != nullptr && !referrer->empty()) {
        PreferenceManager::SetIsInstallReferrerUrlSend(true);
    }
    // The best score only ever rises here: with 120 stored, a reply of 300 stores 300 and
    // refreshes the board's label, while a reply of 80 changes nothing.
    if (PreferenceManager::BestScore() < gameData_->userData.bestScore) {
        PreferenceManager::SetBestScore(gameData_->userData.bestScore);
        if (GameBoard* board = GameBoard::Instance(); board != nullptr && board->bestScoreText != nullptr) {
            board->bestScoreText->text = std::to_string(PreferenceManager::BestScore());
        }
    }
}

std::string GameUtility::GetPath(const std::string& url) { return vornik::CallRestAPI::CachePath(url); }

void GameUtility::DeleteFile(const std::string& path) {
    // The error-code overload keeps a failed removal from throwing; a path that does not exist is
    // no error.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

void GameUtility::RateUs() {
    engine::Application::OpenURL(engine::Settings::GetString("storePagePrefix") +
                                 engine::Settings::GetString("packageIdentifier"));
}

void GameUtility::PrivacyPolicy() { engine::Application::OpenURL(UrlHandler::privacyPolicy()); }

float GameUtility::DensityScale() {
    const float dpi = engine::Screen::dpi();
    if (dpi > 640.0F) {
        return 4.0F;
    }
    if (dpi > 480.0F) {
        return 3.0F;
    }
    if (dpi > 320.0F) {
        return 2.0F;
    }
    if (dpi > 240.0F) {
        return 1.5F;
    }
    if (dpi > 160.0F) {
        return 1.0F;
    }
    return 0.5F;
}

void GameUtility::CaptureScreenshot(ScreenshotCallback data) { StartRoutine(TakeScreenShot(std::move(data))); }

engine::Routine GameUtility::TakeScreenShot(ScreenshotCallback data) {
    const std::filesystem::path folder = engine::Application::persistentDataPath();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path path = folder / kScreenshotName;
    // An earlier capture has the same name, so it must go first; otherwise the wait below would
    // end at once on the old picture.
    std::filesystem::remove(path, ignored);
    co_await engine::NextFrame{};
    engine::ScreenCapture::CaptureScreenshot(kScreenshotName);
    co_await engine::WaitForSeconds{kScreenshotPoll};
    // The capture call hands back no result here, so the file's appearance is the signal that it
    // is done. The check runs every 0.1 seconds, and an error while checking counts as not there
    // yet.
    while (!std::filesystem::exists(path, ignored)) {
        co_await engine::WaitForSeconds{kScreenshotPoll};
    }
    // An empty callback is allowed: the file is still captured, but its bytes are not read.
    if (data) {
        data(ReadAll(path), path.string());
    }
}

}  // namespace game
