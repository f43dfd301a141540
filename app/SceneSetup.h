// Builds the scene the app runs: the game's scene, and the script commands that play it.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace app {
class Script;
}

void BuildScene(engine::Scene& scene);

// Why the scene could not start (a level file it cannot use), or "" when it runs.
std::string SceneStartFailure();

// The scene's own script commands ("drag SLOT X Y"), added before the script is read.
void AddSceneCommands(app::Script& script);
