// The windowed back end on SDL's dummy video driver: it opens, draws exactly what the
// headless back end draws (both use the software renderer), and scripts can click through it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<engine::SdlBackend> OpenDummyWindow(int width, int height) {
    // SDL picks its drivers when it starts up, so both variables have to be set before Create. The
    // last argument makes setenv overwrite a value that is already there.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto backend = engine::SdlBackend::Create(&error, width, height);
    EXPECT_TRUE(backend) << error;
    return backend;
}

// A still scene: a tinted, turned sprite, a label and a button image; returns the button.
engine::UIButton* BuildStill(engine::Scene& scene, int* clicks) {
    scene.CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 255);
    auto* sprite = scene.CreateGameObject("sprite")->AddComponent<engine::SpriteRenderer>();
    sprite->sprite =
        std::make_shared<engine::Sprite>("white", engine::Texture::FromPixels(16, 16, rgba),
                                         engine::PixelRect{0, 0, 16, 16}, engine::Vector2{0.5F, 0.5F}, 16.0F);
    sprite->color = {0.2F, 0.8F, 0.4F, 0.9F};
    sprite->transform().SetLocalRotationZ(30.0F);
    sprite->transform().SetLocalPosition({1.0F, 2.0F, 0.0F});
    auto* label = scene.CreateGameObject("label")->AddComponent<engine::TextLabel>();
    label->text = "Same pixels";
    label->outlineColor = engine::Color::Black();
    engine::GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* buttonObject = scene.CreateGameObject("Button", &canvas->transform());
    // This is 400 px below the centre: on a 720 x 1280 screen the button stands at (360, 240) and
    // covers x 210 to 510 and y 190 to 290, which is where the click test aims.
    buttonObject->transform().SetLocalPosition({0.0F, -400.0F, 0.0F});
    auto* image = buttonObject->AddComponent<engine::UIImage>();
    image->size = {300, 100};
    image->color = engine::Color::FromHex(0x3366CC);
    auto* button = buttonObject->AddComponent<engine::UIButton>();
    button->size = image->size;
    button->targetImage = image;
    // The listener keeps only the pointer, so the counter has to outlive the scene.
    button->AddListener([clicks] { ++*clicks; });
    return button;
}

TEST(RenderSdlBackendTest, DrawsTheSamePixelsAsTheHeadlessBackEnd) {
    const std::string own = std::to_string(getpid());
    const fs::path windowShot = fs::path(::testing::TempDir()) / ("sdl-window-" + own + ".png");
    const fs::path headlessShot = fs::path(::testing::TempDir()) / ("sdl-headless-" + own + ".png");
    fs::remove(windowShot);
    fs::remove(headlessShot);
    int clicks = 0;
    {
        // Each block ends its scene before its backend, since locals go in reverse order, and the
        // window is closed before the headless half begins. Only the picture files carry over to
        // the comparison.
        auto backend = OpenDummyWindow(540, 960);
        ASSERT_TRUE(backend);
        EXPECT_EQ(backend->ScreenWidth(), 540);
        EXPECT_EQ(backend->ScreenHeight(), 960);
        engine::Scene scene(backend.get());
        BuildStill(scene, &clicks);
        backend->RequestCapture(windowShot);
        scene.RunFrames(2);
    }
    {
        engine::HeadlessBackend backend(540, 960);
        engine::Scene scene(&backend);
        BuildStill(scene, &clicks);
        backend.RequestCapture(headlessShot);
        scene.RunFrames(2);
    }
    const auto a = engine::Texture::Load(windowShot);
    const auto b = engine::Texture::Load(headlessShot);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->width(), b->width());
    ASSERT_EQ(a->height(), b->height());
    int differing = 0;
    for (int y = 0; y < a->height(); ++y) {
        for (int x = 0; x < a->width(); ++x) {
            // Exact equality, with no tolerance: both pictures come from the same software
            // renderer, so even one step of rounding counts as a difference.
            differing += a->GetPixel(x, y) == b->GetPixel(x, y) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
    fs::remove(windowShot);
    fs::remove(headlessShot);
}

TEST(RenderSdlBackendTest, InjectedPressAndReleaseClickAButton) {
    auto backend = OpenDummyWindow(720, 1280);
    ASSERT_TRUE(backend);
    engine::Scene scene(backend.get());
    int clicks = 0;
    BuildStill(scene, &clicks);
    // Both points lie on the button, 10 px apart each way, so a small slip between press and
    // release still counts as a click. Everything is queued before the first frame, and the quit
    // behind the click must not swallow it.
    backend->InjectMouseDown({360, 240});
    backend->InjectMouseUp({370, 250});
    backend->InjectQuit();
    scene.RunFrames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(scene.QuitRequested());
}

}  // namespace

namespace {

// SDL reports a finger on a touch screen twice: as a touch and as a mouse click copied from
// it. A phone reads the touch; a desktop reads the mouse, so it must keep the copy.
bool CopiedClickReachesTheMouse(engine::RuntimePlatform platform) {
    // The platform is shared by the whole process, so the old value is put back before returning.
    // The tested one is set before the window opens, so the backend sees it whenever it reads it.
    const engine::RuntimePlatform previous = engine::Application::platform();
    engine::Application::SetPlatform(platform);
    auto backend = OpenDummyWindow(180, 320);
    engine::Scene scene(backend.get());
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks a mouse event it made from a touch with this id, and that mark is what the
    // platforms must treat differently. SDL_PushEvent copies the event into the queue, so a local
    // variable is enough.
    click.button.which = SDL_TOUCH_MOUSEID;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    click.button.x = 90;
    click.button.y = 160;
    SDL_PushEvent(&click);
    scene.Frame();
    const bool down = scene.input().MouseButtonDown();
    engine::Application::SetPlatform(previous);
    return down;
}

}  // namespace

TEST(RenderSdlBackendTest, ATouchCopiedAsAClickDrivesTheMouseOnlyOnTheDesktop) {
    EXPECT_TRUE(CopiedClickReachesTheMouse(engine::RuntimePlatform::LinuxPlayer));
    EXPECT_FALSE(CopiedClickReachesTheMouse(engine::RuntimePlatform::Android));
}

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope, or unsets it (null), and puts it back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied at once, because the pointer from getenv may no longer hold once
        // setenv or unsetenv changes the variable.
        if (const char* old = std::getenv(name); old != nullptr) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // The text is not copied, so the name has to outlive the object; the uses here pass literals.
    const char* name_;
    // Empty means the variable was not set, which differs from being set to an empty string: the
    // destructor then unsets it.
    std::optional<std::string> old_;
};

}  // namespace

TEST(RenderSdlBackendTest, StillFramesAreNeitherDrawnNorPresentedButACaptureGetsItsFrame) {
    auto backend = OpenDummyWindow(180, 320);
    ASSERT_TRUE(backend);
    engine::Scene scene(backend.get());
    int clicks = 0;
    BuildStill(scene, &clicks);
    const auto& audio = dynamic_cast<const engine::SdlAudio&>(backend->Audio());
    EXPECT_FALSE(audio.isOpen()) << "the first frame does not wait for the sound device";
    scene.RunFrames(10);
    EXPECT_TRUE(audio.isOpen()) << "ready once the first frame is up";
    // Ten frames have run but fewer than three were drawn. The count is kept as the base for the
    // capture below.
    const std::uint64_t drawn = backend->sceneRenderer().drawnFrames();
    EXPECT_LT(drawn, 3U) << "a still scene is drawn once (and again for the window's first events)";

    const fs::path shot = fs::path(::testing::TempDir()) / ("still-capture-" + std::to_string(getpid()) + ".png");
    fs::remove(shot);
    backend->RequestCapture(shot);
    scene.RunFrames(2);
    EXPECT_TRUE(fs::exists(shot));
    // Nothing in the scene has changed, so only the pending capture can cause a draw: of the two
    // frames exactly one is drawn.
    EXPECT_EQ(backend->sceneRenderer().drawnFrames(), drawn + 1);
    fs::remove(shot);
}

TEST(RenderSdlBackendTest, WithoutADisplayNoWindowOpensUnlessADriverWithoutOneIsAskedFor) {
    const ScopedEnv noX("DISPLAY", nullptr);
    const ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    {
        // Create is called directly here because OpenDummyWindow would set the video driver
        // itself.
        const ScopedEnv unasked("SDL_VIDEODRIVER", nullptr);
        std::string error;
        EXPECT_FALSE(engine::SdlBackend::Create(&error, 180, 320)) << "the game would run invisibly";
        EXPECT_FALSE(error.empty());
    }
    // The display variables are still unset; naming a driver is what lets the window open. Each
    // window is a temporary that closes before the next driver is tried.
    for (const char* driver : {"dummy", "offscreen"}) {
        const ScopedEnv asked("SDL_VIDEODRIVER", driver);
        std::string error;
        EXPECT_TRUE(engine::SdlBackend::Create(&error, 180, 320)) << driver << ": " << error;
    }
}

TEST(RenderSdlBackendTest, WhatIsReadiedForAQuickStartIsGoneOnceTheWindowIsOpen) {
    // Whatever the game starts later (a browser) inherits the environment: the user's own
    // compose table stays theirs, and none is left behind where they had none.
    for (const char* own : {static_cast<const char*>(nullptr), "/home/player/.XCompose"}) {
        // This stands in for the user's environment: no table in the first round, their own in the
        // second. After preparing and opening, the variable must read just as it did before.
        const ScopedEnv table("XCOMPOSEFILE", own);
        engine::SdlBackend::PrepareProcess();
        ASSERT_TRUE(OpenDummyWindow(90, 160));
        const char* after = std::getenv("XCOMPOSEFILE");
        EXPECT_EQ(after == nullptr ? std::string("(none)") : after, own == nullptr ? std::string("(none)") : own);
    }
}

TEST(RenderSdlBackendTest, OpenGlThatDrawsOnTheCpuIsToldFromARealGpu) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    // The telling words sit inside longer strings and at different places. One hardware entry
    // begins with Mesa as well, so that name alone must not count as software.
    for (const Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"Gallium 0.4 on softpipe", true},
                         Case{"Software Rasterizer (swrast)", true}, Case{"Mesa Intel(R) UHD Graphics 620", false},
                         Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"Adreno (TM) 640", false}}) {
        EXPECT_EQ(engine::IsSoftwareOpenGl(c.glRenderer), c.software) << c.glRenderer;
    }
}

TEST(RenderSdlBackendTest, TheVibrationRecordStaysBoundedOverALongGame) {
    auto backend = OpenDummyWindow(180, 320);
    ASSERT_TRUE(backend);
    for (int i = 0; i < 10000; ++i) {
        backend->Vibrate(i);
    }
    // The list is full but not over its limit, and the newest entry, 9999, is at its back. ASSERT
    // stops the test before back() could be called on an empty list.
    ASSERT_EQ(backend->vibrations().size(), engine::SdlBackend::kKeptVibrations);
    EXPECT_EQ(backend->vibrations().back(), 9999);
}
