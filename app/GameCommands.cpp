/*
 * Adds two script steps that call the game's objects directly instead of sending pointer events.
 * Both look the board up when they run; restart ends in its first frame, while continue is called
 * frame after frame until the offer shows or its wait runs out.
 */
#include "app/GameCommands.h"

#include <memory>

#include "engine/Debug.h"
#include "game/board/GameBoard.h"
#include "game/ui/GameOver.h"
#include "game/ui/GamePause.h"
#include "game/ui/UIManager.h"

namespace app {

namespace {

Script::Action ParseRestart(const Script::Arguments& arguments, std::string* error) {
    if (!Script::ExpectArgumentCount(arguments, 0, "restart", error)) {
        return {};
    }
    return [](Script& script) {
        if (game::GameBoard* board = game::GameBoard::Instance(); board != nullptr) {
            // As the screen that shows does it, so that screen closes too.
            game::UIManager* ui = board->UIManager;
            // Game over is tried before pause, and the board is restarted directly only when
            // neither screen shows.
            if (ui != nullptr && ui->gameOver != nullptr && ui->gameOver->IsShow()) {
                ui->gameOver->OnRestart();
            } else if (ui != nullptr && ui->gamePause != nullptr && ui->gamePause->IsShow()) {
                ui->gamePause->OnRestart();
            } else {
                board->OnRestart();
            }
        } else {
            engine::Debug::LogWarning(script.Where() + ": restart skipped: there is no board");
        }
        return true;
    };
}

Script::Action ParseContinue(const Script::Arguments& arguments, std::string* error) {
    if (!Script::ExpectArgumentCount(arguments, 0, "continue", error)) {
        return {};
    }
    // The count sits behind a pointer because the lambda is not mutable; copies of the step share
    // it.
    auto frames = std::make_shared<int>(0);
    return [frames](Script& script) {
        game::GameBoard* board = game::GameBoard::Instance();
        if (board != nullptr && board->IsRechanceShowing()) {
            board->OnContinue();
            return true;
        }
        // The offer is tested first, so it is still taken on the last call. A null board ends the
        // wait at once; otherwise 1200 calls wait and the 1201st gives up.
        if (++*frames > GameCommands::kMaxWaitFrames || board == nullptr) {
            engine::Debug::LogWarning(script.Where() + ": continue skipped: no second chance was offered");
            return true;
        }
        return false;
    };
}

}  // namespace

void GameCommands::Register(Script& script) {
    script.AddCommand("restart", &ParseRestart);
    script.AddCommand("continue", &ParseContinue);
}

}  // namespace app
