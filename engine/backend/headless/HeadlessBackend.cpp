/*
 * Runs without a window and draws a frame only when a capture was requested. Captures pass through
 * three steps that must run in this order: PollEvents takes the waiting requests for the frame,
 * Render draws the scene into memory, and EndFrame writes the picture to each requested path. The
 * offscreen target is created at the first capture and kept for later ones.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <SDL.h>

#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/ScreenCapture.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"

namespace engine {

struct HeadlessBackend::Offscreen {
    Offscreen(int w, int h) : width(w), height(h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr) {
            renderer = SDL_CreateSoftwareRenderer(surface);
        }
        // A null renderer covers both failures, of the surface and of the renderer. The scene
        // renderer then stays null, which Render checks before drawing.
        if (renderer != nullptr) {
            scene = std::make_unique<SdlSceneRenderer>(renderer);
        } else {
            Debug::LogError(std::string("cannot draw offscreen: ") + SDL_GetError());
        }
    }
    ~Offscreen() {
        // Teardown runs against the order of creation: the scene renderer uses the SDL renderer,
        // which in turn draws into the surface.
        scene.reset();
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        SDL_FreeSurface(surface);
    }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    int width;
    int height;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlSceneRenderer> scene;
    SdlImageIO::SurfacePtr frame;  // the drawn frame, until its captures are written
};

HeadlessBackend::HeadlessBackend(int width, int height)
    : width_(width), height_(height), audio_(std::make_unique<HeadlessAudio>()) {}

// Defined here, where Offscreen and HeadlessAudio are complete types, as deleting them requires.
HeadlessBackend::~HeadlessBackend() = default;

AudioDevice& HeadlessBackend::Audio() { return *audio_; }

void HeadlessBackend::SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void HeadlessBackend::PollEvents(Input& input, AppEvents& appEvents) {
    DeliverQueued(input, appEvents);
    // Requests made after this point wait for the next frame, so the list being written does not
    // change during a frame.
    capturesThisFrame_.swap(pendingCaptures_);
    pendingCaptures_.clear();
}

void HeadlessBackend::Render(Scene& scene) {
    if (capturesThisFrame_.empty()) {
        return;  // nothing will look at this frame
    }
    // A changed screen size needs a new surface. A target that could not be set up is also kept,
    // so it is tried again only when the size changes.
    if (!offscreen_ || offscreen_->width != width_ || offscreen_->height != height_) {
        offscreen_.reset();
        offscreen_ = std::make_unique<Offscreen>(width_, height_);
    }
    if (!offscreen_->scene) {
        return;
    }
    offscreen_->scene->Invalidate();  // a capture always gets a frame of its own
    offscreen_->scene->Draw(scene);
    std::string error;
    offscreen_->frame = offscreen_->scene->ReadFrame(&error);
    if (!offscreen_->frame) {
        Debug::LogError(error);
    }
}

void HeadlessBackend::EndFrame(Scene& /*scene*/) {
    if (!capturesThisFrame_.empty()) {
        SDL_Surface* frame = offscreen_ ? offscreen_->frame.get() : nullptr;
        for (const auto& path : capturesThisFrame_) {
            // This text is reported when there is no frame, since SaveImage is not called then.
            // One failed path does not stop the others.
            std::string error = "no frame was drawn for " + path.string();
            if (frame == nullptr || !SdlImageIO::SaveImage(frame, path, &error)) {
                ScreenCapture::ReportFailure(error);
            }
        }
        if (offscreen_) {
            // Releases the picture now instead of holding it until the next capture.
            offscreen_->frame.reset();
        }
    }
    // An empty list is what lets Render skip later frames.
    capturesThisFrame_.clear();
}

void HeadlessBackend::RequestCapture(const std::filesystem::path& path) { pendingCaptures_.push_back(path); }

}  // namespace engine
