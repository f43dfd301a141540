// The script's "autoplay N": plays up to N moves by itself, each the first place where a
// waiting piece fits (slots in order, board cells in index order), and ends early once the
// game is over and its screen has come up. It lets a script play a whole game to its end.
#pragma once

#include <string>

#include "app/Script.h"

namespace app {

class AutoplayCommand {
public:
    // How long the end of a game may take to bring up its screen.
    static constexpr int kMaxGameOverFrames = 1200;

    static void Register(Script& script);
    static Script::Action Parse(const Script::Arguments& arguments, std::string* error);
};

}  // namespace app
