// The script's game commands besides "drag": "restart" starts a new game at once (as the
// game-over and pause screens do), and "continue" taps the second-chance view's
// "Continue" control, waiting for the view to show (so it may follow the move that ends
// the game) and skipped when it never does.
#pragma once

#include "app/Script.h"

namespace app {

class GameCommands {
public:
    // How long "continue" waits for the second-chance view.
    static constexpr int kMaxWaitFrames = 1200;

    static void Register(Script& script);
};

}  // namespace app
