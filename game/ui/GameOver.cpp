/*
 * Fills the card from the stored scores when it is shown and starts its animation, then reacts to
 * its controls. The scores must be in PreferenceManager, and PreviousBestScore set, before Show
 * runs, because the texts and the badge are worked out there once. Sharing runs as a routine on
 * GameUtility and finishes later in a callback.
 */
#include "game/ui/GameOver.h"

#include <string>

#include "engine/Application.h"
#include "game/android/NativeShare.h"
#include "game/board/GameBoard.h"
#include "game/services/GameUtility.h"
#include "game/storage/PreferenceManager.h"
#include "game/ui/AppUpdate.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr int kIconWhenOn = 1;  // this card's icon sheets put "on" second
}  // namespace

void GameOver::Show() {
    SetShown(true);
    OnSoundChange(false);
    OnVibrationChange(false);
    if (currentScoreText != nullptr) {
        currentScoreText->text = std::to_string(PreferenceManager::CurrentScore());
    }
    if (bestScoreText != nullptr) {
        bestScoreText->text = std::to_string(PreferenceManager::BestScore());
    }
    if (newText != nullptr) {
        // Strictly less, so equalling the old best shows no badge: 120 before and 120 now hides
        // it, 121 now shows it.
        newText->SetActive(PreviousBestScore < PreferenceManager::BestScore());
    }
    if (animator != nullptr) {
        animator->SetTrigger("Start");
    }
}

void GameOver::Dismiss() {
    SetShown(false);
    if (animator != nullptr) {
        animator->SetTrigger("Idle");
    }
}

void GameOver::OnRestart() {
    Dismiss();
    if (UIManager != nullptr && UIManager->gameBoard != nullptr) {
        UIManager->gameBoard->OnRestart();
    }
}

void GameOver::OnSoundChange(bool isChanged) { ApplySoundSwitch(isChanged, kIconWhenOn); }

void GameOver::OnVibrationChange(bool isChanged) { ApplyVibrationSwitch(isChanged, kIconWhenOn); }

void GameOver::OnShare() {
    GameUtility* utility = GameUtility::Instance();
    if (utility == nullptr) {
        return;
    }
    // The callback captures nothing and looks GameUtility up again, as it may run after this call
    // has returned. With no record loaded, the picture is shared with an empty message.
    utility->StartRoutine(utility->TakeScreenShot([](const std::vector<std::uint8_t>& bytes, const std::string&) {
        const GameUtility* current = GameUtility::Instance();
        const std::string message =
            current != nullptr && current->GameData() ? current->GameData()->userData.shareMessage : std::string();
        NativeShare().SetText(message).SetImageData(bytes).Share();
    }));
}

void GameOver::OnRateUs() { engine::Application::OpenURL(AppUpdate::StorePageUrl()); }

void GameOver::OnGameOverAnimCompleted() {
    const GameUtility* utility = GameUtility::Instance();
    if (utility == nullptr || !utility->GameData() || utility->GameData()->userData.isAdFreeUser) {
        return;
    }
    // With a frequency of 3, a counter of 2 is left alone and 3 or more goes back to 0. Ad-free
    // players and a missing record return earlier and leave the counter untouched.
    if (PreferenceManager::MatchCountInterstitial() >= utility->GameData()->adsSettings.interstitialAdFrequency) {
        PreferenceManager::SetMatchCountInterstitial(0);
    }
}

}  // namespace game
