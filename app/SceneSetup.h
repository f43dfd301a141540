// Builds the scene the app runs: the game's scene, and the script commands that play it.
#pragma once

namespace engine {
class Scene;
}

namespace app {
class Script;
}

void BuildScene(engine::Scene& scene);

// The scene's own script commands ("drag SLOT X Y"), added before the script is read.
void AddSceneCommands(app::Script& script);
