// The game-over and pause screens over a running game, the home screen reached during play
// and the back key, in the whole game scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clipboard.h"
#include "engine/Settings.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "game/android/NativeShare.h"
#include "game/scene/GameSceneFixture.h"
#include "game/services/GameUtility.h"
#include "game/storage/PreferenceManager.h"
#include "game/ui/GameOver.h"
#include "game/ui/GamePause.h"
#include "game/ui/Home.h"
#include "game/ui/ScreenTestSupport.h"
#include "game/ui/UIManager.h"

namespace game::testing {
namespace {

// Starts each test from a game in play with the home screen closed, a default record in force and
// known store settings. Tests reach the screens through ui and the pieces through the board.
class InGameScreensTest : public GameSceneFixture {
protected:
    // The scene is built and play has begun before this runs.
    void SetUp() override {
        device_ = std::make_unique<PinnedDevice>(true, 1);
        // This prefix and the identifier on the next line are joined to form the address that the
        // rating test expects.
        engine::Settings::Override("storePagePrefix=https://store.example/details?id=");
        engine::Settings::Override("packageIdentifier=com.example.blocks");
        UseRecord({});
        ui = board_->UIManager;
        // A fatal failure during setup makes googletest skip the test body, so no test goes on to
        // use a null ui.
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->IsPlayStarted());
        ASSERT_FALSE(ui->home->IsShow());
    }

    void TearDown() override {
        device_.reset();
        // The clipboard is reached through static functions and not through the fixture, so shared
        // text could otherwise reach the next test.
        engine::Clipboard::SetText("");
    }

    // The record in force from now on, as a sync that read it from the store.
    static void UseRecord(const RecordValues& values) {
        // The text has to be stored before the sync, which reads it from there.
        PreferenceManager::SetGameData(RecordText(values));
        GameUtility::Instance()->SyncUserData(false);
    }

    UIManager* ui = nullptr;

private:
    // Held by pointer so that it can be made in SetUp and released in TearDown, before the base
    // fixture is destroyed.
    std::unique_ptr<PinnedDevice> device_;
};

TEST_F(InGameScreensTest, PauseHoldsThePiecesUntilItIsDismissed) {
    board_->OpenMenu();
    ASSERT_TRUE(ui->gamePause->IsShow());
    EXPECT_TRUE(board_->IsEventPause());
    Pattern* piece = PieceInSlot(0);
    ASSERT_NE(piece, nullptr);
    const engine::Vector3 before = piece->transform().position();
    // A complete drag from the piece's own place to the origin; the pause has to ignore all three
    // steps.
    MouseDown(before.xy());
    MouseMove({0.0F, 0.0F});
    MouseUp({0.0F, 0.0F});
    EXPECT_EQ(piece->transform().position().xy(), before.xy()) << "a piece moved under the pause screen";

    ui->gamePause->Dismiss();
    EXPECT_FALSE(ui->gamePause->IsShow());
    EXPECT_FALSE(board_->IsEventPause());
}

TEST_F(InGameScreensTest, RestartFromEitherScreenLeavesItClosedAndThePiecesFree) {
    // Totals are compared with the count at this point, so each restart has to add exactly one
    // game.
    const int games = PreferenceManager::TotalMatchCount();
    board_->OpenMenu();
    ui->gamePause->OnRestart();
    EXPECT_EQ(PreferenceManager::TotalMatchCount(), games + 1);
    EXPECT_FALSE(ui->gamePause->IsShow());
    EXPECT_FALSE(board_->IsEventPause());

    ui->OnGameOver();
    ASSERT_TRUE(ui->gameOver->IsShow());
    ui->gameOver->OnRestart();
    EXPECT_EQ(PreferenceManager::TotalMatchCount(), games + 2);
    EXPECT_FALSE(ui->gameOver->IsShow());
}

struct SoundCase {
    bool soundOn;
    bool musicOn;
};

// A press inverts the music setting and gives the result to both. Sound on with music off ends
// with both on, and sound off with music on ends with both off, so the old sound setting has no
// influence.
TEST_F(InGameScreensTest, OneSoundPressMakesBothSettingsTheNewMusicSetting) {
    const SoundCase cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const SoundCase& c : cases) {
        for (const bool onPause : {true, false}) {
            SCOPED_TRACE(std::string(onPause ? "pause" : "game over") + " sound " + std::to_string(c.soundOn) +
                         " music " + std::to_string(c.musicOn));
            PreferenceManager::SetIsSoundOn(c.soundOn);
            PreferenceManager::SetIsMusicOn(c.musicOn);
            if (onPause) {
                ui->gamePause->Show();
            } else {
                ui->gameOver->Show();
            }
            EXPECT_EQ(PreferenceManager::IsSoundOn(), c.soundOn) << "opening a screen changed the settings";
            EXPECT_EQ(PreferenceManager::IsMusicOn(), c.musicOn);
            if (onPause) {
                // The argument is true in all eight runs, yet the result may be off: the stored
                // setting decides, not the argument.
                ui->gamePause->OnSoundChange(true);
                ui->gamePause->Dismiss();
            } else {
                ui->gameOver->OnSoundChange(true);
                ui->gameOver->Dismiss();
            }
            EXPECT_EQ(PreferenceManager::IsMusicOn(), !c.musicOn);
            EXPECT_EQ(PreferenceManager::IsSoundOn(), !c.musicOn);
        }
    }
}

TEST_F(InGameScreensTest, SwitchImagesFollowEachScreensSpriteOrder) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        // The sound setting is not written here, because the sound button's picture is expected to
        // follow the music setting.
        PreferenceManager::SetIsMusicOn(on);
        PreferenceManager::SetIsVibrationOn(on);
        ui->gameOver->Show();
        ui->gamePause->Show();
        const GameOver& over = *ui->gameOver;
        const GamePause& pause = *ui->gamePause;
        const std::size_t bg = on ? 1 : 0;
        EXPECT_EQ(over.soundBg->sprite, over.buttonBgSprites[bg]);
        EXPECT_EQ(over.vibrationBg->sprite, over.buttonBgSprites[bg]);
        // The two screens order their icon sprites in opposite ways: "on" is index 1 here and
        // index 0 on the pause screen. The backgrounds use index 1 for "on" on both, so the icon
        // lists cannot be exchanged between the screens.
        EXPECT_EQ(over.soundIcon->sprite, over.soundSprites[on ? 1 : 0]);
        EXPECT_EQ(over.vibrationIcon->sprite, over.vibrationSprites[on ? 1 : 0]);
        EXPECT_EQ(pause.soundBg->sprite, pause.buttonBgSprites[bg]);
        EXPECT_EQ(pause.soundIcon->sprite, pause.soundSprites[on ? 0 : 1]);
        EXPECT_EQ(pause.vibrationIcon->sprite, pause.vibrationSprites[on ? 0 : 1]);
        // Both screens show the same picture for the same setting.
        EXPECT_EQ(over.soundIcon->sprite, pause.soundIcon->sprite);
        ui->gamePause->Dismiss();
        ui->gameOver->Dismiss();
    }
}

TEST_F(InGameScreensTest, OnlyThePauseScreensVibrationSwitchPulsesAndOnlyWhenSwitchedOn) {
    PreferenceManager::SetIsVibrationOn(false);
    // Pulses are counted from here, so those made earlier in the game do not matter.
    const std::size_t pulses = backend_.vibrations().size();
    ui->gamePause->Show();
    ui->gamePause->OnVibrationChange(true);  // on: one confirming pulse
    ASSERT_EQ(backend_.vibrations().size(), pulses + 1);
    EXPECT_EQ(backend_.vibrations().back(), 50);
    ui->gamePause->OnVibrationChange(true);  // off: none
    EXPECT_EQ(backend_.vibrations().size(), pulses + 1);
    ui->gamePause->Dismiss();

    ui->gameOver->Show();
    // The setting was left off by the second press above, so this press switches it on, and still
    // no pulse may follow.
    ui->gameOver->OnVibrationChange(true);
    EXPECT_TRUE(PreferenceManager::IsVibrationOn());
    EXPECT_EQ(backend_.vibrations().size(), pulses + 1);
}

TEST_F(InGameScreensTest, GameOverShowsScoresAndTheBadgeOnlyForABestRaisedThisGame) {
    struct Case {
        int previousBest;
        int best;
        bool badge;
    };
    const Case cases[] = {{120, 120, false}, {120, 180, true}, {0, 0, false}, {0, 15, true}};
    for (const Case& c : cases) {
        // A raised best score is also the current score; otherwise the current score is a plain
        // 40. In the third row 40 is above the best of 0 and there is still no badge, so the badge
        // depends on the two best scores and not on the current one.
        PreferenceManager::SetCurrentScore(c.best > c.previousBest ? c.best : 40);
        PreferenceManager::SetBestScore(c.best);
        // Has to be set before the screen opens, since the badge is checked with no frame in
        // between.
        ui->gameOver->PreviousBestScore = c.previousBest;
        ui->gameOver->Show();
        EXPECT_EQ(ui->gameOver->newText->activeSelf(), c.badge) << c.previousBest << " -> " << c.best;
        EXPECT_EQ(ui->gameOver->bestScoreText->text, std::to_string(c.best));
        Frames(90);  // the score counts up to its value
        EXPECT_EQ(ui->gameOver->currentScoreText->text, std::to_string(PreferenceManager::CurrentScore()));
        ui->gameOver->Dismiss();
    }
}

TEST_F(InGameScreensTest, TheEndOfTheGameOverAnimationKeepsTheInterstitialCount) {
    struct Case {
        const char* name;
        bool adFree;
        int frequency;
        int count;
        int countAfter;
    };
    // The count falls to 0 once it has reached the frequency: 3 of 3 resets and 2 of 3 stays. With
    // frequency 0 a count of 1 is already past it. For an ad-free player 7 stays 7, although the
    // frequency is 0 there as well.
    const Case cases[] = {
        {"frequency reached", false, 3, 3, 0},
        {"below the frequency", false, 3, 2, 2},
        {"frequency 0 resets every time", false, 0, 1, 0},
        {"an ad-free player's count only grows", true, 0, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each row, so that no value carries over from the row before.
        RecordValues record;
        record.isAdFreeUser = c.adFree;
        record.interstitialAdFrequency = c.frequency;
        UseRecord(record);
        PreferenceManager::SetMatchCountInterstitial(c.count);
        ui->gameOver->Show();
        EXPECT_EQ(PreferenceManager::MatchCountInterstitial(), c.count) << "counted before the animation ended";
        Frames(40);  // the card's landing takes 0.42 s
        EXPECT_EQ(PreferenceManager::MatchCountInterstitial(), c.countAfter);
        ui->gameOver->Dismiss();
    }
}

TEST_F(InGameScreensTest, SharingFromPauseIsTextOnlyAndFromGameOverCarriesThePicture) {
    const std::filesystem::path picture = engine::Application::persistentDataPath() / NativeShare::kDesktopImageName;
    // Removes a picture left from before, so that the checks below can only see one made by this
    // test.
    std::filesystem::remove(picture);
    ui->gamePause->Show();
    ui->gamePause->OnShare();
    EXPECT_EQ(engine::Clipboard::GetText(), "Beat my score!");
    EXPECT_FALSE(std::filesystem::exists(picture));
    ui->gamePause->Dismiss();

    // Emptied so that the same text found again can only come from the second share.
    engine::Clipboard::SetText("");
    ui->OnGameOver();
    ui->gameOver->OnShare();
    Frames(30);  // the capture, then the poll for its file
    EXPECT_EQ(engine::Clipboard::GetText(), "Beat my score!");
    EXPECT_TRUE(std::filesystem::exists(picture));
}

TEST_F(InGameScreensTest, RateOpensTheStorePageOfThisApp) {
    // Neither screen is opened first; the handlers have to work without that. Each adds one
    // address, hence two equal entries.
    ui->gamePause->OnRateUs();
    ui->gameOver->OnRateUs();
    EXPECT_EQ(backend_.openedUrls(), (std::vector<std::string>{"https://store.example/details?id=com.example.blocks",
                                                               "https://store.example/details?id=com.example.blocks"}));
}

TEST_F(InGameScreensTest, HomeDuringAGameHoldsItAndPlayGoesBackToTheSameGame) {
    const int games = PreferenceManager::TotalMatchCount();
    // These are pointers, so the comparison at the end asks for the very same pieces, not for
    // equal ones in a rebuilt game.
    const std::vector<Pattern*> pieces = board_->AllPatterns();
    board_->OpenMenu();
    ui->gamePause->OnHome();
    EXPECT_FALSE(ui->gamePause->IsShow());
    EXPECT_TRUE(ui->home->IsShow());
    EXPECT_TRUE(board_->IsEventPause()) << "pieces under the home screen must not move";
    ui->home->OnPlay();
    EXPECT_FALSE(ui->home->IsShow());
    EXPECT_FALSE(board_->IsEventPause());
    // Going on with a held game must not count as starting another.
    EXPECT_EQ(PreferenceManager::TotalMatchCount(), games);
    EXPECT_EQ(board_->AllPatterns(), pieces);
}

TEST_F(InGameScreensTest, TheBackKeyPausesPlayAndClosesTheScreenOnTop) {
    backend_.InjectBackKey();
    // The key is only injected above; a frame has to run before the game acts on it.
    Frames(1);
    EXPECT_TRUE(ui->gamePause->IsShow());
    backend_.InjectBackKey();
    Frames(1);
    EXPECT_FALSE(ui->gamePause->IsShow());
    EXPECT_FALSE(board_->IsEventPause());

    // A pause made by a direct call must also end with a single press, without that press opening
    // the pause screen.
    board_->Pause();
    backend_.InjectBackKey();
    Frames(1);
    EXPECT_FALSE(ui->home->IsShow());
    EXPECT_FALSE(ui->gamePause->IsShow());

    // Here the key must do nothing at all: neither close the card nor put the pause screen over
    // it.
    ui->OnGameOver();
    backend_.InjectBackKey();
    Frames(1);
    EXPECT_TRUE(ui->gameOver->IsShow()) << "the game-over card is left by its own controls";
    EXPECT_FALSE(ui->gamePause->IsShow());
}

}  // namespace
}  // namespace game::testing
