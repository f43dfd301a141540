// The windowed back end: a portrait SDL window sized to fit the display, an accelerated
// renderer with vsync (SDL's software renderer when there is none, or when the only OpenGL
// is a software one), a frame limiter to Application::targetFrameRate wherever vsync does
// not pace the frames, SDL_mixer audio, touches and mouse from SDL, and screen captures
// read back before the frame is presented. A frame that shows nothing new is neither drawn
// nor presented; the limiter then keeps the pace.
// Scripts may also inject pointer events, as on the headless back end.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Backend.h"
#include "engine/backend/EventQueue.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class AudioDevice;
class SdlAudio;
class SdlFramebufferPrefault;

class SdlBackend : public Backend, public EventQueue {
public:
    // A window of the given size, or sized to the display when 0. Null with the reason in
    // *error when SDL has no display to open a window on.
    static std::unique_ptr<SdlBackend> Create(std::string* error, int windowWidth = 0, int windowHeight = 0);
    // Called first in main, before any thread starts (the environment must not change while
    // another thread may read it): readies the process for a quicker SDL_Init on X, which
    // then undoes it.
    static void PrepareProcess();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const char* Name() const override { return "sdl"; }
    void PollEvents(Input& input, AppEvents& events) override;
    double NextFrameDelta() override;
    void Render(Scene& scene) override;
    void EndFrame(Scene& scene) override;
    void RequestCapture(const std::filesystem::path& path) override;
    int ScreenWidth() const override { return drawableWidth_; }
    int ScreenHeight() const override { return drawableHeight_; }
    float ScreenDpi() const override { return dpi_; }
    AudioDevice& Audio() override;
    void Vibrate(std::int64_t milliseconds) override;
    void OpenURL(const std::string& url) override;

    // Scripts inject pointer events through EventQueue, after the window's own.

    bool vsync() const { return vsync_; }
    // Turns vsync on or off; without it the frame limiter paces the frames. False when
    // the renderer cannot change it.
    bool SetVsync(bool enabled);
    bool softwareRenderer() const { return software_; }
    // The scene renderer, for the benchmarks' counts.
    const SdlSceneRenderer& sceneRenderer() const { return *scene_; }
    const std::vector<std::int64_t>& vibrations() const { return vibrations_; }
    // The last pulses asked for, newest last (a bounded record: a desktop cannot vibrate).
    static constexpr std::size_t kKeptVibrations = 64;
    // Every frame then lasts this many seconds of game time instead of the wall time it
    // took (0: wall time), as on the headless back end; for benchmarks that replay a game.
    void SetFixedFrameStep(double seconds) { fixedStep_ = seconds; }
    // The window's renderer, for the benchmark's bare SDL loops beside the game.
    SDL_Renderer* sdlRenderer() const { return renderer_; }

private:
    SdlBackend() = default;
    bool Open(std::string* error, int windowWidth, int windowHeight);
    static bool HasDisplay(std::string* error);
    // Makes renderer_ as the machine suits; answers why it is the one it is.
    std::string CreateRenderer();
    void UpdateDrawableSize();
    void Translate(const SDL_Event& event);
    static bool TakesMouseEvent(std::uint32_t which);
    void QueuePause(bool paused);
    Vector2 WindowToScreen(float x, float y) const;
    int FingerIndex(std::int64_t sdlFinger, bool allocate);
    void ReleaseFinger(std::int64_t sdlFinger);
    void LimitFrameRate();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool sdlStarted_ = false;
    bool vsync_ = false;
    bool software_ = false;
    bool paused_ = false;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    float dpi_ = 160.0F;
    std::uint64_t frameStart_ = 0;
    bool presented_ = false;  // this frame was drawn and shown
    bool firstFrame_ = true;
    double fixedStep_ = 0.0;
    std::vector<std::pair<std::int64_t, int>> fingers_;  // SDL finger -> our finger id
    std::vector<std::filesystem::path> pendingCaptures_;
    std::vector<std::filesystem::path> capturesThisFrame_;
    std::vector<std::int64_t> vibrations_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlFramebufferPrefault> prefault_;  // until the first frame is drawn
    std::unique_ptr<SdlSceneRenderer> scene_;
    SdlImageIO::SurfacePtr capturedFrame_;  // read back for this frame's captures
};

// Whether an OpenGL renderer string names one that draws on the CPU (llvmpipe and kin).
bool IsSoftwareOpenGl(const std::string& glRenderer);

// The app's way in: the windowed back end, or null with the reason in *error.
std::unique_ptr<Backend> CreateSdlBackend(std::string* error);

}  // namespace engine
