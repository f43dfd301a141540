// The whole flow of a game as a player meets it, replayed from a script on the whole
// scene: a few moves, the pause screen with the sound switched off, play to the end of the
// game, share, and restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/SceneSetup.h"
#include "app/Script.h"
#include "engine/Clipboard.h"
#include "game/android/NativeShare.h"
#include "game/scene/GameSceneFixture.h"
#include "game/storage/PreferenceManager.h"
#include "game/ui/GameOver.h"
#include "game/ui/GamePause.h"
#include "game/ui/UIManager.h"

namespace game::testing {
namespace {

class ScreenFlowScriptTest : public GameSceneFixture {
protected:
    // Plays the text against the fixture's scene for at most maxFrames frames and returns whether
    // the script reached its end, so the callers' ASSERT_TRUE catches a flow that stalls. A parse
    // error is recorded with its text but does not stop the run here.
    bool Run(const std::string& text, int maxFrames) {
        app::Script script;
        // The scene's commands must be known before Parse, which already checks a command's
        // arguments, as the autoplay errors in the last test show.
        AddSceneCommands(script);
        std::string error;
        EXPECT_TRUE(script.Parse(text, "flow", &error)) << error;
        script.SetPointerSink(app::Script::SinkFor(backend_));
        app::App::RunLoop(*scene_, &script, maxFrames);
        return script.finished();
    }
};

TEST_F(ScreenFlowScriptTest, PauseSoundOffResumePlayToTheEndShareAndRestart) {
    UIManager* ui = board_->UIManager;
    ASSERT_NE(ui, nullptr);
    const std::filesystem::path picture = engine::Application::persistentDataPath() / NativeShare::kDesktopImageName;
    ASSERT_TRUE(
        Run("drag 0 0 0\ndrag 1 3 3\ndrag 2 6 6\n"
            "button MenuButton\nbutton Sound\nbutton Resume\n",
            2000));
    // One press of Sound turns off both settings, effects and music.
    EXPECT_FALSE(PreferenceManager::IsSoundOn());
    EXPECT_FALSE(PreferenceManager::IsMusicOn());
    EXPECT_FALSE(ui->gamePause->IsShow());
    EXPECT_FALSE(board_->IsEventPause());
    // A score above 0 shows that the drags placed pieces, and gives the check for 0 after the
    // restart something to prove.
    EXPECT_GT(PreferenceManager::CurrentScore(), 0);

    ASSERT_TRUE(Run("autoplay 300\n", 60000));
    EXPECT_TRUE(board_->IsGameEnd());
    ASSERT_TRUE(ui->gameOver->IsShow());
    EXPECT_EQ(ui->gameOver->bestScoreText->text, std::to_string(PreferenceManager::BestScore()));

    // Read after the first game has ended, so the one extra match counted below comes from the
    // restart.
    const int games = PreferenceManager::TotalMatchCount();
    ASSERT_TRUE(Run("button Share\nwait 0.5s\nbutton Restart\nwait 0.5s\n", 2000));
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_FALSE(engine::Clipboard::GetText().empty());
    EXPECT_FALSE(ui->gameOver->IsShow());
    EXPECT_FALSE(board_->IsGameEnd());
    EXPECT_EQ(PreferenceManager::TotalMatchCount(), games + 1);
    EXPECT_EQ(PreferenceManager::CurrentScore(), 0);
    EXPECT_EQ(board_->SpawnPatterns().size(), 3U);
    // The clipboard is reached through static calls and outlives the fixture's scene, so the
    // shared text is removed for later tests.
    engine::Clipboard::SetText("");
}

TEST_F(ScreenFlowScriptTest, RestartClosesTheScreenThatShows) {
    UIManager* ui = board_->UIManager;
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(Run("autoplay 300\n", 60000));
    ASSERT_TRUE(ui->gameOver->IsShow());
    // This is the script's own restart command, not a press of the card's Restart button, so the
    // card has to close without being used.
    ASSERT_TRUE(Run("restart\nwait 0.5s\n", 2000));
    EXPECT_FALSE(ui->gameOver->IsShow()) << "the card went with the old game";
    EXPECT_FALSE(board_->IsGameEnd());

    // The same again with the pause screen open: the restart must close it and also lift the event
    // pause, or the new game would ignore play.
    ASSERT_TRUE(Run("button MenuButton\nwait 0.5s\nrestart\nwait 0.5s\n", 2000));
    EXPECT_EQ(PreferenceManager::CurrentScore(), 0);
    EXPECT_FALSE(ui->gamePause->IsShow());
    EXPECT_FALSE(board_->IsEventPause());
}

TEST_F(ScreenFlowScriptTest, AutoplayLinesThatDoNotReadSayWhy) {
    app::Script script;
    AddSceneCommands(script);
    std::string error;
    EXPECT_FALSE(script.Parse("autoplay 0", "flow", &error));
    // The 0 here is the value given for N, while in the message below it is the number of
    // arguments found.
    EXPECT_EQ(error, "script flow:1: autoplay: N must be 1 or more, not 0");
    EXPECT_FALSE(script.Parse("autoplay", "flow", &error));
    EXPECT_EQ(error, "script flow:1: autoplay takes 1 argument (autoplay N), not 0");
}

}  // namespace
}  // namespace game::testing
