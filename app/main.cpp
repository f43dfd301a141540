#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessBackend.h"

int main() {
    engine::HeadlessBackend backend;
    engine::Scene scene(&backend);
    scene.RunFrames(1);
    return 0;
}
