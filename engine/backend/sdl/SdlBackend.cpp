#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <system_error>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/ScreenCapture.h"
#include "engine/StartupTimeline.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlFramebufferPrefault.h"

namespace engine {

namespace {
constexpr const char* kWindowTitle = "Block Puzzle";
constexpr float kShareOfDisplayHeight = 0.9F;
constexpr int kFallbackWindowHeight = 720;
// OpenGL implementations that rasterise on the CPU.
constexpr std::string_view kSoftwareGl[] = {"llvmpipe", "softpipe", "swrast"};

std::string Failure(const char* what) { return std::string(what) + " failed: " + SDL_GetError(); }

// SDL's X11 video opens an input method, and libX11's own one parses the locale's whole
// compose table (thousands of lines, read a character at a time): most of SDL_Init on X. The
// game takes no typed text, so SDL_Init is pointed at an empty table unless the user named
// one of their own.
constexpr const char* kComposeTable = "XCOMPOSEFILE";
bool gComposeTableSkipped = false;

bool AskedFor(const char* variable, const std::string& name) {
    const char* value = SDL_getenv(variable);
    return value != nullptr && SDL_strcasecmp(value, name.c_str()) == 0;
}

// Whether a GPU shows up where Linux puts them. Phones and other systems always have one.
bool HasGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidiactl", ec)) {
        return true;  // NVIDIA's own driver need not show up in /dev/dri
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

// The OpenGL implementation behind an OpenGL renderer, or empty for any other renderer.
std::string OpenGlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::string_view(info.name).find("opengl") == std::string_view::npos) {
        return "";
    }
    constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// What may leave the window showing something other than the last frame presented.
bool RedrawsWindow(std::uint8_t event) {
    switch (event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: return true;
        default: return false;
    }
}
}  // namespace

bool IsSoftwareOpenGl(const std::string& glRenderer) {
    std::string lower = glRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(kSoftwareGl), std::end(kSoftwareGl),
                       [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

std::unique_ptr<Backend> CreateSdlBackend(std::string* error) { return SdlBackend::Create(error); }

void SdlBackend::PrepareProcess() {
#if defined(__linux__) && !defined(__ANDROID__)
    gComposeTableSkipped = std::getenv(kComposeTable) == nullptr && setenv(kComposeTable, "/dev/null", 0) == 0;
#endif
}

std::unique_ptr<SdlBackend> SdlBackend::Create(std::string* error, int windowWidth, int windowHeight) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    std::string reason;
    if (!backend->Open(&reason, windowWidth, windowHeight)) {
        if (error != nullptr) {
            *error = reason;
        }
        return nullptr;
    }
    return backend;
}

bool SdlBackend::Open(std::string* error, int windowWidth, int windowHeight) {
    // Touches arrive as touches; mouse clicks must not come back as fake fingers.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    if (gComposeTableSkipped) {
        // What the game starts later (a browser) keeps the usual table. Removing a variable
        // frees nothing that a thread reading the environment could still be looking at.
        unsetenv(kComposeTable);
        gComposeTableSkipped = false;
    }
    if (!started) {
        *error = Failure("SDL_Init");
        return false;
    }
    sdlStarted_ = true;
    StartupTimeline::Mark("SDL started");
    if (!HasDisplay(error)) {
        return false;
    }

    if (windowWidth <= 0 || windowHeight <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        const int displayHeight = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 ? usable.h : 0;
        windowHeight = displayHeight > 0 ? static_cast<int>(static_cast<float>(displayHeight) * kShareOfDisplayHeight)
                                         : kFallbackWindowHeight;
        windowWidth = static_cast<int>(std::lround(static_cast<float>(windowHeight) * Camera::kAspect));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                               flags);
    if (window_ == nullptr) {
        *error = Failure("SDL_CreateWindow");
        return false;
    }
    StartupTimeline::Mark("window open");

    // For the software renderer (our fallback, or chosen through SDL_RENDER_DRIVER): without
    // this SDL presents its frame through a GL texture, which costs about ten milliseconds of
    // CPU a frame. Accelerated renderers never read it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const std::string why = CreateRenderer();
    if (renderer_ == nullptr) {
        *error = Failure("SDL_CreateRenderer");
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        Debug::Log(std::string("renderer: ") + info.name + (vsync_ ? " with vsync" : " without vsync") + " (" + why +
                   ")");
    }
    float diagonal = 0.0F;
    if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0 && diagonal > 0.0F) {
        dpi_ = diagonal;
    }
    UpdateDrawableSize();
    if (software_) {
        // The software renderer draws straight into the window's surface.
        if (const SDL_Surface* surface = SDL_GetWindowSurface(window_); surface != nullptr) {
            prefault_ = std::make_unique<SdlFramebufferPrefault>(
                surface->pixels, static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h));
        }
    }
    scene_ = std::make_unique<SdlSceneRenderer>(renderer_, /*releasePixels=*/true);
    StartupTimeline::Mark("renderer ready");
    audio_ = std::make_unique<SdlAudio>();  // opened once the first frame is up
    return true;
}

bool SdlBackend::HasDisplay(std::string* error) {
    // Without X or Wayland SDL falls back on drivers that show nothing. The game must say
    // there is no display instead, unless someone asked for such a driver on purpose (the
    // tests and benchmarks do).
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    if (name != "offscreen" && name != "dummy") {
        return true;
    }
    if (AskedFor("SDL_VIDEODRIVER", name)) {
        return true;
    }
    *error = "no display to open a window on (SDL would draw to its \"" + name + "\" video driver)";
    return false;
}

std::string SdlBackend::CreateRenderer() {
    if (const char* asked = SDL_getenv("SDL_RENDER_DRIVER"); asked != nullptr && *asked != '\0') {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ == nullptr) {
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
        }
        return std::string("SDL_RENDER_DRIVER asks for ") + asked;
    }
    if (!HasGpuDevice()) {
        // Asking OpenGL would only load a CPU rasteriser (tens of megabytes) to learn that.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        return "no GPU device: OpenGL here could only draw on the CPU";
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        return "no accelerated renderer";
    }
    const std::string gl = OpenGlRendererName(renderer_);
    if (gl.empty()) {
        return "accelerated";
    }
    if (!IsSoftwareOpenGl(gl)) {
        return "GPU: " + gl;
    }
    // A CPU pretending to be a GPU: SDL's own software renderer costs a fraction of it.
    SDL_DestroyRenderer(renderer_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    return "OpenGL here is " + gl + ", drawn by the CPU; SDL_RENDER_DRIVER chooses another";
}

SdlBackend::~SdlBackend() {
    prefault_.reset();
    audio_.reset();
    capturedFrame_.reset();
    scene_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (sdlStarted_) {
        SDL_Quit();
    }
}

AudioDevice& SdlBackend::Audio() { return *audio_; }

void SdlBackend::UpdateDrawableSize() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    if (SDL_GetRendererOutputSize(renderer_, &drawableWidth_, &drawableHeight_) != 0) {
        drawableWidth_ = windowWidth_;
        drawableHeight_ = windowHeight_;
    }
}

double SdlBackend::NextFrameDelta() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const std::uint64_t previous = frameStart_;
    frameStart_ = now;
    if (fixedStep_ > 0.0) {
        return fixedStep_;
    }
    if (firstFrame_) {
        firstFrame_ = false;
        const int fps = Application::targetFrameRate();
        return 1.0 / (fps > 0 ? fps : 60);
    }
    return static_cast<double>(now - previous) / static_cast<double>(SDL_GetPerformanceFrequency());
}

Vector2 SdlBackend::WindowToScreen(float x, float y) const {
    // Mouse positions come in window points; on high-DPI screens the drawable has more pixels.
    const float sx = windowWidth_ > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_) : 1.0F;
    const float sy = windowHeight_ > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_) : 1.0F;
    return {x * sx, static_cast<float>(drawableHeight_) - y * sy};
}

int SdlBackend::FingerIndex(std::int64_t sdlFinger, bool allocate) {
    for (const auto& [finger, id] : fingers_) {
        if (finger == sdlFinger) {
            return id;
        }
    }
    if (!allocate) {
        return -1;
    }
    // The smallest id not in use, so the first finger down is 0.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) {
        ++id;
    }
    fingers_.emplace_back(sdlFinger, id);
    return id;
}

void SdlBackend::ReleaseFinger(std::int64_t sdlFinger) {
    fingers_.erase(
        std::remove_if(fingers_.begin(), fingers_.end(), [sdlFinger](const auto& f) { return f.first == sdlFinger; }),
        fingers_.end());
}

void SdlBackend::QueuePause(bool paused) {
    if (paused != paused_) {
        paused_ = paused;
        InjectPause(paused);
    }
}

bool SdlBackend::TakesMouseEvent(std::uint32_t which) { return which != SDL_TOUCH_MOUSEID || !Input::UsesTouch(); }

void SdlBackend::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: InjectQuit(); break;
        case SDL_APP_WILLENTERBACKGROUND: QueuePause(true); break;
        case SDL_KEYDOWN:
            // Android's back key arrives as AC_BACK; Escape stands in for it on the desktop.
            if (e.key.repeat == 0 && (e.key.keysym.sym == SDLK_AC_BACK || e.key.keysym.sym == SDLK_ESCAPE)) {
                InjectBackKey();
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            QueuePause(false);
            scene_->Invalidate();
            break;
        case SDL_RENDER_TARGETS_RESET: scene_->TargetsLost(); break;
        case SDL_RENDER_DEVICE_RESET: scene_->DeviceLost(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                QueuePause(true);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                QueuePause(false);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateDrawableSize();
            }
            if (RedrawsWindow(e.window.event)) {
                scene_->Invalidate();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports every touch as a mouse click. Phones read the touches; a desktop
            // reads the mouse, so there the copy is what lets a finger on a touch screen play.
            if (TakesMouseEvent(e.button.which) && e.button.button == SDL_BUTTON_LEFT) {
                const Vector2 screen = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    InjectMouseDown(screen);
                } else {
                    InjectMouseUp(screen);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (TakesMouseEvent(e.motion.which)) {
                InjectMouseMove(WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                break;
            }
            const Vector2 screen{e.tfinger.x * static_cast<float>(drawableWidth_),
                                 (1.0F - e.tfinger.y) * static_cast<float>(drawableHeight_)};
            const int finger = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (finger < 0) {
                break;  // a finger that went down before we looked
            }
            if (e.type == SDL_FINGERDOWN) {
                InjectTouchDown(finger, screen);
            } else if (e.type == SDL_FINGERMOTION) {
                InjectTouchMove(finger, screen);
            } else {
                InjectTouchUp(finger, screen);
                ReleaseFinger(e.tfinger.fingerId);
            }
            break;
        }
        default: break;
    }
}

void SdlBackend::PollEvents(Input& input, AppEvents& appEvents) {
    UpdateDrawableSize();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Translate(event);
    }
    DeliverQueued(input, appEvents);
    capturesThisFrame_.swap(pendingCaptures_);
    pendingCaptures_.clear();
}

void SdlBackend::Render(Scene& scene) {
    if (!capturesThisFrame_.empty()) {
        scene_->Invalidate();  // the capture reads the pixels this frame draws
    }
    prefault_.reset();
    presented_ = scene_->Draw(scene);
    if (!presented_) {
        return;  // the window still shows this very frame
    }
    if (!capturesThisFrame_.empty()) {
        std::string error;
        capturedFrame_ = scene_->ReadFrame(&error);
        if (!capturedFrame_) {
            Debug::LogError(error);
        }
    }
    SDL_RenderPresent(renderer_);
    if (scene_->drawnFrames() == 1) {
        StartupTimeline::Mark("first present");
        // Nothing plays before the first frame; the device opens now, unless a sound
        // already asked for it.
        audio_->Open();
    }
}

void SdlBackend::EndFrame(Scene& /*scene*/) {
    for (const auto& path : capturesThisFrame_) {
        std::string error = "no frame was drawn for " + path.string();
        if (!capturedFrame_ || !SdlImageIO::SaveImage(capturedFrame_.get(), path, &error)) {
            ScreenCapture::ReportFailure(error);
        }
    }
    capturesThisFrame_.clear();
    capturedFrame_.reset();
    LimitFrameRate();
}

void SdlBackend::LimitFrameRate() {
    const int fps = Application::targetFrameRate();
    // A GPU's vsync paces the frames it presents. SDL's software renderer may claim vsync
    // without waiting for anything, so it always gets the limiter, as does a frame that was
    // not presented. A rate of 0 or less runs flat out.
    if ((vsync_ && !software_ && presented_) || fps <= 0) {
        return;
    }
    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / frequency;
    const double remaining = 1.0 / fps - elapsed;
    if (remaining > 0.001) {
        SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
    }
}

bool SdlBackend::SetVsync(bool enabled) {
    if (SDL_RenderSetVSync(renderer_, enabled ? 1 : 0) != 0) {
        return false;
    }
    vsync_ = enabled;
    return true;
}

void SdlBackend::Vibrate(std::int64_t milliseconds) {
    if (vibrations_.size() >= kKeptVibrations) {
        vibrations_.erase(vibrations_.begin());
    }
    vibrations_.push_back(milliseconds);
}

void SdlBackend::RequestCapture(const std::filesystem::path& path) { pendingCaptures_.push_back(path); }

void SdlBackend::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::LogWarning("cannot open " + url + " in the browser: " + SDL_GetError());
    }
}

}  // namespace engine
