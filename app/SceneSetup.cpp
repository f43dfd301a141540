/*
 * Hands scene building to the game's scene and lets four command classes add their words to the
 * script, whose Parse rejects words it does not know.
 */
#include "app/SceneSetup.h"

#include "app/AutoplayCommand.h"
#include "app/DragCommand.h"
#include "app/GameCommands.h"
#include "app/ScreenCommands.h"
#include "app/Script.h"
#include "game/scene/GameScene.h"

void BuildScene(engine::Scene& scene) { game::GameScene::Build(scene); }

void AddSceneCommands(app::Script& script) {
    app::DragCommand::Register(script);
    app::GameCommands::Register(script);
    app::ScreenCommands::Register(script);
    app::AutoplayCommand::Register(script);
}
