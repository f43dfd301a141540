// The screens as content: the splash, the home screen, the game-over, pause and update
// cards, the consent dialog and the toast, on a canvas above the game's header, with the
// screen flow that joins them to the board. Behaviour lives in game/ui; nothing here runs
// after the build.
#pragma once

namespace engine {
class Scene;
}

namespace game {

class AppUpdate;
class GameBoard;
class GameOver;
class GamePause;
class Home;
class UIManager;
class UserConsent;

class ScreensScene {
public:
    struct Objects {
        UIManager* uiManager = nullptr;
        Home* home = nullptr;
        GamePause* gamePause = nullptr;
        GameOver* gameOver = nullptr;
        AppUpdate* appUpdate = nullptr;
        UserConsent* userConsent = nullptr;
    };

    // Builds the screens inside the game scene's build and wires them to the board.
    static Objects Build(engine::Scene& scene, GameBoard& board);
    // Starts decoding the splash's pictures on a background thread, so that they are ready
    // (or nearly) when the window opens and the first frame, which shows only the splash, is drawn.
    static void DecodeSplashAhead();
};

}  // namespace game
