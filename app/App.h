// The blockpuzzle program: reads the command line and the settings, picks the back end,
// builds the scene and runs frames until something asks to quit. main() only hands over
// its arguments, so tests can run the whole program.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"

namespace engine {
class Scene;
}

namespace app {

class Script;

class App {
public:
    App() = delete;

    static constexpr int kExitOk = engine::Application::kExitOk;
    static constexpr int kExitFailure = engine::Application::kExitFailure;  // no window, no data folder, no level
    static constexpr int kExitUsage = 2;                                    // a bad option, setting or script line

    // The arguments after the program name; answers the exit code.
    static int Main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

    // Frames until the window closes, the game or the script quits, or frameLimit frames
    // have run; answers how many ran.
    static std::int64_t RunLoop(engine::Scene& scene, Script* script, std::optional<int> frameLimit);
};

}  // namespace app
