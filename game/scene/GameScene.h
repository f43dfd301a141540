// The game's scene as content: builds the camera, the background, the score and chest
// header, the board with its frame, the six slots, the praise sprite, the sounds and the
// board controller, and sets every value and reference between them that a designer would
// set. Behaviour lives in the components; nothing here runs after the build.
#pragma once

namespace engine {
class Camera;
class Canvas;
class Scene;
}  // namespace engine

namespace game {

class AudioManager;
class ClapText;
class CustomSlider;
class GameBoard;
class GameUtility;
class Plateform;

class GameScene {
public:
    // What tests and the app reach into after the build.
    struct Objects {
        engine::Camera* camera = nullptr;
        engine::Canvas* canvas = nullptr;
        AudioManager* audioManager = nullptr;
        GameBoard* gameBoard = nullptr;
        Plateform* plateform = nullptr;
        ClapText* clapText = nullptr;
        CustomSlider* customSlider = nullptr;
        GameUtility* gameUtility = nullptr;
    };

    // Builds the whole scene; Awake runs once everything is wired, Start on the first frame.
    static Objects Build(engine::Scene& scene);
};

}  // namespace game
