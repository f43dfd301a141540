// The scene renderer's test fixture: a software renderer over a surface of its own, a scene
// with a camera, and the sprites, labels and sheet files the renderer's tests draw.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/SpriteSheet.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/TextureDecodeQueue.h"
#include "engine/backend/sdl/SdlImageIO.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"

namespace sdl_scene_test {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector2;

inline constexpr int kWidth = 180;
inline constexpr int kHeight = 320;

// A soft-edged square: opaque in the middle, see-through towards the rim.
inline engine::SpritePtr SoftSquare() {
    constexpr int kSize = 16;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool rim = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            rgba.insert(rgba.end(), {230, 180, 40, static_cast<std::uint8_t>(rim ? 90 : 255)});
        }
    }
    return std::make_shared<engine::Sprite>("soft", engine::Texture::FromPixels(kSize, kSize, rgba),
                                            engine::PixelRect{0, 0, kSize, kSize}, Vector2{0.5F, 0.5F}, 16.0F);
}

// Holds the decode of one file on its thread until Release, as a big sheet's decode takes a
// while; a thread that waits for it shows as a decode held past its time.
class HeldDecode {
public:
    explicit HeldDecode(fs::path file) : file_(std::move(file)) {
        engine::Texture::SetDecodeHook([this](const fs::path& decoding) {
            if (decoding == file_ && !startedAlready_.exchange(true)) {
                started_.set_value();
                releasedInTime_ = released_.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            }
        });
    }
    ~HeldDecode() {
        engine::Texture::SetDecodeHook({});
        Release();
        engine::TextureDecodeQueue::WaitIdle();
    }
    HeldDecode(const HeldDecode&) = delete;
    HeldDecode& operator=(const HeldDecode&) = delete;

    void WaitUntilStarted() { startedFuture_.wait(); }
    void Release() {
        if (!releasedAlready_) {
            releasedPromise_.set_value();
            releasedAlready_ = true;
        }
    }
    bool releasedInTime() const { return releasedInTime_; }

private:
    fs::path file_;
    std::promise<void> started_;
    std::future<void> startedFuture_ = started_.get_future();
    std::promise<void> releasedPromise_;
    std::shared_future<void> released_ = releasedPromise_.get_future().share();
    bool releasedAlready_ = false;
    std::atomic<bool> startedAlready_{false};
    std::atomic<bool> releasedInTime_{false};
};

// A renderer drawing into a surface of its own.
struct Target {
    explicit Target(bool releasePixels = false) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        scene = std::make_unique<engine::SdlSceneRenderer>(renderer, releasePixels);
    }
    ~Target() {
        scene.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    std::vector<std::uint32_t> Pixels() const {
        const auto* first = static_cast<const std::uint32_t*>(surface->pixels);
        return {first, first + static_cast<std::ptrdiff_t>(kWidth * kHeight)};
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::SdlSceneRenderer> scene;
};

class SdlSceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Frames with nothing to draw ready any loaded sheet: none left by a test before (the
        // game's, decoded for a screenshot) may count among this one's uploads.
        engine::SpriteSheet::ClearCache();
        camera = scene.CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
        camera->backgroundColor = Color::FromHex(0x203050);
    }

    // Overlapping soft squares in a row, each drawn over the one before.
    std::vector<engine::SpriteRenderer*> AddRow(int count, int order = 0) {
        std::vector<engine::SpriteRenderer*> row;
        const engine::SpritePtr sprite = SoftSquare();
        for (int i = 0; i < count; ++i) {
            auto* r = scene.CreateGameObject("square")->AddComponent<engine::SpriteRenderer>();
            r->sprite = sprite;
            r->sortingOrder = order;
            r->color = Color{1.0F, 1.0F, 1.0F, 0.8F};
            r->transform().SetLocalPosition(
                {-2.5F + 0.45F * static_cast<float>(i), 0.3F * static_cast<float>(i % 3), 0.0F});
            row.push_back(r);
        }
        return row;
    }

    // A sprite of the test sheet, on a texture of its own that reads the file when asked.
    engine::SpriteRenderer* AddSheetSprite(int x, int order, float scale) {
        return AddSheetSprite(fs::path(BP_TEST_DATA_DIR) / "engine" / "sprites" / "TestSheet.png", {x, 0, 32, 32},
                              order, scale);
    }
    engine::SpriteRenderer* AddSheetSprite(const fs::path& file, engine::PixelRect region, int order, float scale) {
        const auto texture = engine::Texture::Open(file);
        auto* r = scene.CreateGameObject("sheet sprite")->AddComponent<engine::SpriteRenderer>();
        r->sprite = std::make_shared<engine::Sprite>("part", texture, region, Vector2{0.5F, 0.5F}, 32.0F);
        r->sortingOrder = order;
        r->transform().SetLocalScale({scale, scale, 1.0F});
        return r;
    }

    engine::TextLabel* AddLabel(const std::string& text) {
        auto* label = scene.CreateGameObject("label")->AddComponent<engine::TextLabel>();
        label->text = text;
        label->outlineColor = Color::Black();
        label->sortingOrder = 100;
        label->transform().SetLocalPosition({0.0F, 3.0F, 0.0F});
        return label;
    }

    // Frames in which only the mover moves, a step a frame, back where it began after a
    // hundred: what lies beneath it settles into the cached layers.
    void PlayFrames(Target& window, engine::SpriteRenderer& mover, std::uint64_t frames) {
        for (std::uint64_t i = 0; i < frames; ++i) {
            mover.transform().SetLocalPosition({0.01F * static_cast<float>(moverStep_++ % 100), -1.0F, 0.0F});
            window.scene->Draw(scene);
        }
    }

    // Frames of the scene as it stands, drawn or left as they come, on the fixture's target
    // or on another.
    void ShowFor(std::uint64_t frames) { ShowFor(target, frames); }
    void ShowFor(Target& on, std::uint64_t frames) {
        for (std::uint64_t i = 0; i < frames; ++i) {
            on.scene->Draw(scene);
        }
    }

    // What a renderer that never saw an earlier frame draws now.
    std::vector<std::uint32_t> FreshPixels() {
        Target fresh;
        fresh.scene->Draw(scene);
        return fresh.Pixels();
    }

    engine::Scene scene;
    engine::Camera* camera = nullptr;
    Target target;

private:
    int moverStep_ = 0;
};

// A picture the size of a sheet, banded so that a wrong region would show; empty on failure.
inline fs::path WriteBigSheet(const std::string& name, Uint8 blue, int width = 1024, int height = 512) {
    const fs::path file = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(getpid()) + ".png");
    SDL_Surface* bands = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int band = 0; band < 8; ++band) {
        const SDL_Rect r{band * width / 8, 0, width / 8, height};
        SDL_FillRect(bands, &r, SDL_MapRGBA(bands->format, static_cast<Uint8>(band * 30), 90, blue, 255));
    }
    std::string error;
    const bool saved = engine::SdlImageIO::SaveImage(bands, file, &error);
    SDL_FreeSurface(bands);
    EXPECT_TRUE(saved) << error;
    return saved ? file : fs::path();
}

}  // namespace sdl_scene_test
