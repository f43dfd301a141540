// The script's "drag SLOT X Y": drags the piece waiting in ordinary slot SLOT (0..2) so that
// its anchor cell lands on board cell X, Y. It waits until that piece can be dragged, makes
// the press, a move a frame and the release, and ends once the move has settled, so that
// drags can follow each other without waits between them.
#pragma once

#include <string>

#include "app/Script.h"

namespace app {

class DragCommand {
public:
    // How long a drag waits for its piece to be ready, and for its move to settle.
    static constexpr int kMaxWaitFrames = 600;

    static void Register(Script& script);
    static Script::Action Parse(const Script::Arguments& arguments, std::string* error);
};

}  // namespace app
