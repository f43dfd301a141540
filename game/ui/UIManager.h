// The screen flow: shows the splash at launch, waits 1.5 s and for the configuration
// record, then either starts play and fades the splash out, or opens the update dialog and
// stops there. During play it is the switchboard between the board and the screens: game
// over opens the game-over screen, the menu opens the pause screen, and the back key opens
// the pause screen or closes the screen on top.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace game {

class AppUpdate;
class GameBoard;
class GameOver;
class GamePause;
class Home;

class UIManager : public engine::Component {
public:
    static constexpr float kSplashWait = 1.5F;
    static constexpr float kHomeDismissDelay = 0.3F;

    GameBoard* gameBoard = nullptr;
    Home* home = nullptr;
    GamePause* gamePause = nullptr;
    GameOver* gameOver = nullptr;
    AppUpdate* appUpdate = nullptr;
    engine::GameObject* splashView = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;

    void PlayGame();
    void RestartGame();
    void OnGameOver();
    void OpenMenu();
    // The Android back key (Escape on the desktop): closes the screen on top, or pauses a
    // running game.
    void OnBackKey();
    // The skip control of an offered update: play starts as it would have without the dialog.
    void OnUpdateSkipped();

    engine::Routine StartGame();
    engine::Routine HideSplashScreen();
    // Play starts, the splash fades and the home screen goes 0.3 s later.
    engine::Routine BeginPlay();

    // Play has begun in this run (start-up reached play, or the home screen started it).
    bool IsPlayStarted() const { return isPlayStarted_; }

private:
    bool isPlayStarted_ = false;
};

}  // namespace game
