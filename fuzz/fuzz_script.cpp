// A script, with the scene's own commands: read whole or refused with its line and reason.
#include <string>

#include "app/SceneSetup.h"
#include "app/Script.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    app::Script script;
    AddSceneCommands(script);
    std::string error;
    if (!script.Parse(fuzz::AsText(data, size), "fuzz", &error)) {
        fuzz::Require(error.rfind("script fuzz:", 0) == 0);
    }
    return 0;
}
