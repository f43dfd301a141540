// The script's commands for the screens:
//   tap X Y        a press and a release at world point X Y, a frame each
//   button NAME    taps the middle of the active button whose object is named NAME (it waits
//                  up to kMaxWaitFrames for one to be shown)
//   back           the back key (Android's back, Escape on the desktop), in a frame of its own
#pragma once

#include <string>

#include "app/Script.h"

namespace app {

class ScreenCommands {
public:
    static constexpr int kMaxWaitFrames = 600;

    static void Register(Script& script);
};

}  // namespace app
