/*
 * Runs start-up as a chain of routines and routes later events to the screens. Awake raises the
 * splash, and Start closes three other screens and launches StartGame, which waits for the record
 * and then either opens the update dialog and ends, or goes on to BeginPlay. OnUpdateSkipped leads
 * from the dialog into the same BeginPlay. The flag isPlayStarted_, set in PlayGame, stops a skip
 * from starting play again and keeps the back key idle until then. A screen pointer may be null,
 * and its step is then skipped.
 */
#include "game/ui/UIManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/Animator.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/JavaBridge.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UIImage.h"
#include "game/board/GameBoard.h"
#include "game/model/Model.h"
#include "game/services/GameUtility.h"
#include "game/storage/PreferenceManager.h"
#include "game/ui/AppUpdate.h"
#include "game/ui/GameOver.h"
#include "game/ui/GamePause.h"
#include "game/ui/Home.h"
#include "vornik/NativeUtility.h"
#include "vornik/Utility.h"

namespace game {

namespace {

// Null when the parent has too few children or the child has no image. Alpha and SetAlpha accept
// that null, so the fade copes with a splash that lacks a part.
engine::UIImage* ChildImage(engine::GameObject& parent, std::size_t index) {
    const auto& children = parent.transform().children();
    return index < children.size() ? children[index]->gameObject().GetComponent<engine::UIImage>() : nullptr;
}

// A missing image counts as fully transparent, so a splash without its own image ends the fade on
// the first pass.
float Alpha(const engine::UIImage* image) { return image != nullptr ? image->color.a : 0.0F; }

void SetAlpha(engine::UIImage* image, float alpha) {
    if (image != nullptr) {
        image->color.a = alpha;  // red, green and blue stay as the scene set them
    }
}

// Whether start-up may go on to play with this record, or must open the update dialog.
// The installed version, or none when Android could not say (its bridge throws then).
std::optional<int> InstalledVersion() {
    try {
        return vornik::NativeUtility::VersionCode();
    } catch (const engine::JavaError& error) {
        engine::Debug::LogWarning(std::string("the installed version is unknown: ") + error.what());
        return std::nullopt;
    }
}

// Online, a forced update blocks play outright; otherwise the installed version must reach the
// record's build number: 41 against 42 gives false, 42 against 42 gives true. Offline, neither is
// looked at and the stored preference decides.
bool MayPlay(const AppUpdateData& update) {
    if (vornik::Utility::IsNetworkAvaliable()) {
        if (update.isForceUpdate) {
            return false;
        }
        // A version that cannot be read is no reason to keep the player out.
        const std::optional<int> installed = InstalledVersion();
        return !installed || *installed >= update.CurrentBuildNumber();
    }
    return PreferenceManager::isOfflinePlay();
}

}  // namespace

void UIManager::Awake() {
    if (splashView == nullptr) {
        return;
    }
    splashView->SetActive(true);
    SetAlpha(splashView->GetComponent<engine::UIImage>(), 1.0F);
}

void UIManager::Start() {
    if (gamePause != nullptr) {
        gamePause->Dismiss();
    }
    if (gameOver != nullptr) {
        gameOver->Dismiss();
    }
    if (appUpdate != nullptr) {
        appUpdate->Dismiss();
    }
    StartRoutine(StartGame());
}

engine::Routine UIManager::StartGame() {
    co_await engine::WaitForSeconds{kSplashWait};
    // Polls once a frame, with no time limit, until the utility exists and holds a record.
    while (GameUtility::Instance() == nullptr || !GameUtility::Instance()->GameData()) {
        co_await engine::NextFrame{};
    }
    // A copy: a reply arriving later replaces the record, and this decision is made once.
    const AppUpdateData update = GameUtility::Instance()->GameData()->appUpdateData;
    // Must come before MayPlay, which reads this preference back when there is no network.
    PreferenceManager::SetIsOfflinePlay(update.isOfflinePlay);
    if (!MayPlay(update)) {
        if (appUpdate != nullptr) {
            appUpdate->Show(update);
        }
        co_return;
    }
    co_await StartRoutine(BeginPlay());
}

engine::Routine UIManager::BeginPlay() {
    // Started without awaiting, so the board begins while the splash still fades; awaiting it
    // would hold play back until the fade ended.
    StartRoutine(HideSplashScreen());
    PlayGame();
    co_await engine::WaitForSeconds{kHomeDismissDelay};
    if (home != nullptr) {
        home->Dismiss();
    }
}

void UIManager::OnUpdateSkipped() {
    if (!isPlayStarted_) {
        StartRoutine(BeginPlay());
    }
}

engine::Routine UIManager::HideSplashScreen() {
    if (splashView == nullptr) {
        co_return;
    }
    if (auto* animation = splashView->GetComponent<engine::Animator>(); animation != nullptr) {
        gameObject().scene().Destroy(animation);  // nothing else may drive the images now
    }
    engine::UIImage* splash = splashView->GetComponent<engine::UIImage>();
    // The images are found by position, so the order of the splash's children in the scene
    // matters.
    engine::UIImage* overlay = ChildImage(*splashView, 0);
    engine::UIImage* appName = ChildImage(*splashView, 1);
    while (true) {
        const float dt = engine::Time::DeltaTime();
        const float a1 = Alpha(splash);
        const float a2 = Alpha(overlay);
        const float a3 = Alpha(appName);
        if (a1 <= 0.0F) {
            splashView->SetActive(false);
            co_return;
        }
        // While the name is visible it loses 2 alpha per second, the overlay 1.5 and the splash 1;
        // afterwards the other two lose 2. With all three starting at 1, the name is gone after
        // about 0.5 s with the splash near 0.5, so the whole fade takes about 0.75 s.
        if (a3 >= 2.0F * dt) {
            // The step is capped at what is left, so alpha lands on exactly 0 and meets the end
            // test above without going negative.
            SetAlpha(splash, a1 - std::min(a1, dt));
            SetAlpha(overlay, a2 - std::min(a2, 1.5F * dt));
            SetAlpha(appName, a3 - 2.0F * dt);
        } else {
            SetAlpha(splash, a1 - std::min(a1, 2.0F * dt));
            SetAlpha(overlay, a2 - std::min(a2, 2.0F * dt));
            SetAlpha(appName, 0.0F);
        }
        co_await engine::NextFrame{};
    }
}

void UIManager::PlayGame() {
    isPlayStarted_ = true;
    if (gameBoard != nullptr) {
        gameBoard->OnPlay();
    }
}

void UIManager::RestartGame() {
    if (gameBoard != nullptr) {
        gameBoard->OnRestart();
    }
}

void UIManager::OnGameOver() {
    if (gameOver != nullptr) {
        gameOver->Show();
    }
}

void UIManager::OpenMenu() {
    if (gamePause != nullptr) {
        gamePause->Show();
    }
}

void UIManager::Update() {
    if (engine::Input::GetBackKeyDown()) {
        OnBackKey();
    }
}

void UIManager::OnBackKey() {
    if (!isPlayStarted_) {
        return;  // the splash or the update dialog: nothing to close or pause yet
    }
    // The order of these tests is the rule: the first screen found open takes the key and the
    // method returns, so one press does not act on two screens.
    if (gamePause != nullptr && gamePause->IsShow()) {
        gamePause->Dismiss();
        return;
    }
    if (home != nullptr && home->IsShow()) {
        home->OnPlay();
        return;
    }
    if (gameOver != nullptr && gameOver->IsShow()) {
        return;  // the game is over: the card's own controls lead on
    }
    if (gameBoard != nullptr && !gameBoard->IsGameEnd()) {
        gameBoard->OpenMenu();
    }
}

}  // namespace game
