// What a platform back end supplies to a scene: events, the frame clock, drawing, captures,
// audio and vibration. Two back ends implement it (engine/backend/sdl and
// engine/backend/headless); the app and the tests choose one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Input;
class Scene;
class AudioDevice;

struct AppEvents {
    bool quit = false;
    std::vector<bool> pauseChanges;  // true: went to the background; false: came back
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual const char* Name() const = 0;
    // Frame step 1: events of the platform (or injected ones) into input and app events.
    virtual void PollEvents(Input& input, AppEvents& events) = 0;
    // Wall seconds since the previous frame began; the headless back end answers its step.
    virtual double NextFrameDelta() = 0;
    // Frame step 8.
    virtual void Render(Scene& scene) = 0;
    // Frame step 9: writes the captures asked for since the last frame.
    virtual void EndFrame(Scene& scene) = 0;
    // Queues a capture of the next rendered frame; PNG or JPEG by the name's ending.
    virtual void RequestCapture(const std::filesystem::path& path) = 0;

    // Drawable size in pixels.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual float ScreenDpi() const { return 160.0F; }

    virtual AudioDevice& Audio() = 0;
    // One vibration pulse; desktop back ends only record it.
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    // Opens the address in the system browser; the headless back end only records it.
    virtual void OpenURL(const std::string& url) = 0;
};

}  // namespace engine
