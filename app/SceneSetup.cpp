#include "app/SceneSetup.h"

#include "app/AutoplayCommand.h"
#include "app/DragCommand.h"
#include "app/ScreenCommands.h"
#include "app/Script.h"
#include "game/board/GameBoard.h"
#include "game/scene/GameScene.h"

void BuildScene(engine::Scene& scene) { game::GameScene::Build(scene); }

std::string SceneStartFailure() {
    const game::GameBoard* board = game::GameBoard::Instance();
    return board != nullptr ? board->LevelError() : std::string();
}

void AddSceneCommands(app::Script& script) {
    app::DragCommand::Register(script);
    app::ScreenCommands::Register(script);
    app::AutoplayCommand::Register(script);
}
