// A small scene that exercises the engine's drawing, input, audio, animation and particles:
// coloured sprites, world and screen text, a button that plays a sound and bursts sparks, a
// box to drag with the mouse or a finger, a pulsing gem whose animation event counts beats,
// a tilted praise sprite and a filling bar. It uses the sheets in content/sprites
// and falls back to plain coloured squares when they are missing. Also the scene the
// rendering benchmark measures.
#pragma once

namespace engine {
class Scene;
}

class DemoScene {
public:
    static void Build(engine::Scene& scene);
};
