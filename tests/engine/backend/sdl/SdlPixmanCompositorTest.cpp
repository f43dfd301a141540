// Particles composited with pixman onto a software window's surface look as SDL's own blitter
// draws them: the same places, turns, tints, fades and clipping, in the same order among
// SDL's draws, read back as a screenshot reads the frame. Built only where pixman is.
#if BP_HAVE_PIXMAN
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "engine/TextureDecodeQueue.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlImageIO.h"
#include "engine/backend/sdl/SdlPixmanCompositor.h"
#include "engine/backend/sdl/SdlPremultipliedSprites.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlTextureCache.h"

namespace {

using engine::Color;
using engine::Vector2;

// Not 9:16, so the game view is letterboxed and its clip box cuts particles at its sides.
constexpr int kWidth = 240;
constexpr int kHeight = 360;

// A sheet of three sprites side by side: a soft glow, a soft-edged diamond, and a smaller
// fainter glow off the middle of its square, with see-through margins of different widths.
std::shared_ptr<engine::Texture> EffectSheet() {
    constexpr int kSize = 32;
    constexpr int kSprites = 3;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSprites * kSize; ++x) {
            const int sprite = x / kSize;
            const float dx = (static_cast<float>(x % kSize) + 0.5F) / kSize * 2.0F - 1.0F - (sprite == 2 ? 0.3F : 0.0F);
            const float dy = (static_cast<float>(y) + 0.5F) / kSize * 2.0F - 1.0F + (sprite == 2 ? 0.2F : 0.0F);
            const float reach = sprite == 1 ? std::fabs(dx) + std::fabs(dy) : std::sqrt(dx * dx + dy * dy);
            const float alpha = std::clamp((sprite == 2 ? 0.55F : 1.0F) - reach, 0.0F, 1.0F);
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(sprite == 1 ? 180 : 255), 220,
                         static_cast<std::uint8_t>(120 + y * 4), static_cast<std::uint8_t>(alpha * 255.0F)});
        }
    }
    return engine::Texture::FromPixels(kSprites * kSize, kSize, rgba);
}

engine::SpritePtr Part(const std::shared_ptr<engine::Texture>& sheet, int index) {
    return std::make_shared<engine::Sprite>("part", sheet, engine::PixelRect{index * 32, 0, 32, 32},
                                            Vector2{0.5F, 0.5F}, 32.0F);
}

// The test sheet's file (two 32-pixel sprites side by side), read only when its pixels are.
std::shared_ptr<engine::Texture> OpenTestSheet() {
    return engine::Texture::Open(std::filesystem::path(BP_TEST_DATA_DIR) / "engine" / "sprites" / "TestSheet.png");
}

// SDL's software renderer on a window of the dummy video driver, as the game's window has it.
struct Window {
    explicit Window(bool releasePixels = false) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("compositor", 0, 0, kWidth, kHeight, 0);
        renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (renderer != nullptr) {
            scene = std::make_unique<engine::SdlSceneRenderer>(renderer, releasePixels);
        }
    }
    ~Window() {
        scene.reset();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The frame drawn from scratch, read back as a screenshot reads it.
    std::vector<std::uint32_t> Frame(const engine::Scene& drawn, bool compositing) {
        scene->SetCompositing(compositing);
        scene->Draw(drawn);
        std::string error;
        const engine::SdlImageIO::SurfacePtr frame = scene->ReadFrame(&error);
        EXPECT_TRUE(frame) << error;
        std::vector<std::uint32_t> pixels;
        if (frame) {
            pixels.reserve(static_cast<std::size_t>(frame->w) * static_cast<std::size_t>(frame->h));
            for (int y = 0; y < frame->h; ++y) {
                const auto* row = reinterpret_cast<const std::uint8_t*>(frame->pixels) +
                                  static_cast<std::ptrdiff_t>(y) * frame->pitch;
                for (int x = 0; x < frame->w; ++x) {  // RGB24, as screenshots are read
                    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 3;
                    pixels.push_back(static_cast<std::uint32_t>(p[0]) << 16U | static_cast<std::uint32_t>(p[1]) << 8U |
                                     p[2]);
                }
            }
        }
        return pixels;
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::SdlSceneRenderer> scene;
};

int ChannelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (const unsigned shift : {0U, 8U, 16U}) {
        most =
            std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFFU) - static_cast<int>((b >> shift) & 0xFFU)));
    }
    return most;
}

// How far two frames of the same scene lie apart: the most of any channel anywhere, and the
// mean over the pixels where either differs from the frame without the drawing compared.
struct Difference {
    int worst = 0;
    double mean = 0.0;
    int seen = 0;
};

Difference Compare(const std::vector<std::uint32_t>& bySdl, const std::vector<std::uint32_t>& byPixman,
                   const std::vector<std::uint32_t>& without) {
    Difference d;
    double total = 0.0;
    for (std::size_t i = 0; i < bySdl.size() && i < byPixman.size() && i < without.size(); ++i) {
        const int difference = ChannelDifference(bySdl[i], byPixman[i]);
        d.worst = std::max(d.worst, difference);
        if (bySdl[i] != without[i] || byPixman[i] != without[i]) {
            total += difference;
            ++d.seen;
        }
    }
    d.mean = d.seen > 0 ? total / d.seen : 0.0;
    return d;
}

// Rounding, and a row or column that SDL's turn or scaler takes from the next pixel of the
// sprite (SDL turns about a centre cut to a whole pixel): a soft edge a few shades apart, never
// a misplaced, mistinted or misfaded quad.
void ExpectAlike(const Difference& d, int frame) {
    EXPECT_GT(d.seen, 0) << "frame " << frame << " shows what is compared";
    EXPECT_LE(d.worst, 24) << "frame " << frame;
    EXPECT_LE(d.mean, 3.0) << "frame " << frame;
}

class SdlPixmanCompositorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.scene) << SDL_GetError();
        engine::Random::Seed(7);
        scene.CreateGameObject("Main Camera")->AddComponent<engine::Camera>()->backgroundColor =
            Color::FromHex(0x203050);
        // Something to blend over: a few stripes across the view.
        const std::vector<std::uint8_t> stripe(4 * 4 * 4, 200);
        for (int i = 0; i < 4; ++i) {
            auto* back = scene.CreateGameObject("stripe")->AddComponent<engine::SpriteRenderer>();
            back->sprite = std::make_shared<engine::Sprite>("stripe", engine::Texture::FromPixels(4, 4, stripe),
                                                            engine::PixelRect{0, 0, 4, 4}, Vector2{0.5F, 0.5F}, 4.0F);
            back->color = Color{0.3F + 0.2F * static_cast<float>(i), 0.5F, 0.4F, 1.0F};
            back->transform().SetLocalPosition({0.0F, -3.0F + 2.0F * static_cast<float>(i), 0.0F});
            back->transform().SetLocalScale({7.0F, 0.8F, 1.0F});
        }
    }

    // A burst as the game's effects make them: growing glows that fade (sprites 0 and 2), or
    // spinning shards (sprite 1) in a material's colour falling off the view's edge.
    engine::ParticleSystem* AddBurst(Vector2 at, int sprite, bool tinted) {
        auto* burst = scene.CreateGameObject("burst")->AddComponent<engine::ParticleSystem>();
        burst->sprite = Part(sheet, sprite);
        if (tinted) {
            materials.push_back(
                std::make_unique<engine::Material>(engine::Material{"tint", burst->sprite, Color::FromHex(0x3B6DDD)}));
            burst->material = materials.back().get();
        }
        const bool glow = sprite != 1;
        burst->burstCount = glow ? 3 : 9;
        burst->lifetimeMin = burst->lifetimeMax = 1.0F;
        burst->sizeMin = glow ? 0.9F : 0.2F;
        burst->sizeMax = glow ? 1.3F : 0.4F;
        burst->endSizeFactor = glow ? 1.7F : 0.6F;
        burst->speedMin = 0.5F;
        burst->speedMax = 3.0F;
        burst->angularSpeedMax = glow ? 0.0F : 540.0F;
        burst->endColor = Color{1.0F, 1.0F, 1.0F, 0.2F};
        burst->sortingOrder = 30;
        burst->transform().SetLocalPosition({at.x, at.y, 0.0F});
        return burst;
    }

    engine::HeadlessBackend clock{kWidth, kHeight};
    engine::Scene scene{&clock};
    Window window;
    std::shared_ptr<engine::Texture> sheet = EffectSheet();
    std::vector<std::unique_ptr<engine::Material>> materials;
};

TEST_F(SdlPixmanCompositorTest, ParticlesLookAsSdlDrawsThemThroughABurstsWholeLife) {
    AddBurst({0.0F, 0.5F}, 0, false);
    AddBurst({-1.5F, -1.0F}, 0, true);
    AddBurst({2.6F, 2.0F}, 1, true);  // beside the view's edges
    AddBurst({-2.6F, 0.0F}, 1, false);
    AddBurst({1.0F, -2.0F}, 2, true);  // blended only where its ink is
    // A sprite over the particles stays over them: SDL's queue goes out first.
    auto* over = scene.CreateGameObject("over")->AddComponent<engine::SpriteRenderer>();
    over->sprite = Part(sheet, 1);
    over->sortingOrder = 40;
    over->transform().SetLocalPosition({0.2F, 0.6F, 0.0F});
    scene.Frame();
    const std::vector<std::uint32_t> without = window.Frame(scene, false);
    for (int frame = 1; frame <= 43; frame += 6) {
        scene.RunFrames(6);
        const std::vector<std::uint32_t> bySdl = window.Frame(scene, false);
        const std::vector<std::uint32_t> byPixman = window.Frame(scene, true);
        ASSERT_EQ(bySdl.size(), static_cast<std::size_t>(kWidth * kHeight));
        ASSERT_EQ(byPixman.size(), bySdl.size());
        ExpectAlike(Compare(bySdl, byPixman, without), frame);
    }
    EXPECT_GT(window.scene->compositorBytes(), 0U) << "the particles went through pixman";
}

TEST_F(SdlPixmanCompositorTest, AfterTheWindowIsResizedParticlesGoOntoItsNewSurface) {
    AddBurst({0.0F, 0.0F}, 0, false);
    scene.RunFrames(4);
    window.Frame(scene, true);
    // The old surface is freed with the resize: drawing on it would be a write after free.
    SDL_SetWindowSize(window.window, kWidth / 2, kHeight / 2);
    scene.RunFrames(2);
    const std::vector<std::uint32_t> bySdl = window.Frame(scene, false);
    const std::vector<std::uint32_t> byPixman = window.Frame(scene, true);
    ASSERT_EQ(bySdl.size(), static_cast<std::size_t>(kWidth / 2 * kHeight / 2));
    ASSERT_EQ(byPixman.size(), bySdl.size());
    int worst = 0;
    for (std::size_t i = 0; i < bySdl.size(); ++i) {
        worst = std::max(worst, ChannelDifference(bySdl[i], byPixman[i]));
    }
    EXPECT_LE(worst, 24);
}

TEST_F(SdlPixmanCompositorTest, ASheetUploadedWithoutItsCopyComesBackThroughADecodeAndGoesAgain) {
    // The window's renderer lets a sheet's pixels go once uploaded. Here a sprite uploads the
    // sheet before any particle asks for its copy.
    Window releasing(true);
    ASSERT_TRUE(releasing.scene);
    const auto file = OpenTestSheet();
    ASSERT_TRUE(file);
    const auto part = Part(file, 0);
    auto* sprite = scene.CreateGameObject("sprite")->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = part;
    sprite->sortingOrder = 0;
    engine::ParticleSystem* burst = AddBurst({0.0F, 0.0F}, 0, false);
    burst->sprite = part;
    // One particle: a second one in the same frame could find the pixels already back from
    // the background decoder, and the copy taken a frame early.
    burst->Emit(1);

    ASSERT_TRUE(releasing.scene->Draw(scene));
    EXPECT_EQ(releasing.scene->compositorBytes(), 0U) << "drawn by SDL while the pixels come back";
    engine::TextureDecodeQueue::WaitIdle();
    releasing.scene->Invalidate();
    ASSERT_TRUE(releasing.scene->Draw(scene));
    EXPECT_GT(releasing.scene->compositorBytes(), 0U);
    EXPECT_FALSE(file->holdsPixels()) << "the pixels go again once the copy is taken";

    // Given back once off the screen and shown rarely (the effects when the game has ended),
    // the sheet takes its copy with it.
    sprite->gameObject().SetActive(false);
    burst->gameObject().SetActive(false);
    file->SetShownRarely(true);
    for (std::uint64_t frame = 0; frame <= engine::SdlTextureCache::kEvictAfterFrames + 120; ++frame) {
        releasing.scene->Draw(scene);
    }
    EXPECT_EQ(releasing.scene->compositorBytes(), 0U);
}

TEST_F(SdlPixmanCompositorTest, APopupsLightSwellingAndTurningLooksAsSdlDrawsIt) {
    // The chest's rays and burst: art of a sheet shown rarely, scaled and turned anew each
    // frame, which SDL would scale into a copy of the draw's size every frame.
    sheet->SetShownRarely(true);
    auto* rays = scene.CreateGameObject("rays")->AddComponent<engine::SpriteRenderer>();
    rays->sprite = Part(sheet, 0);
    rays->sortingOrder = 30;
    rays->color = Color{1.0F, 0.9F, 0.6F, 0.8F};
    auto* burst = scene.CreateGameObject("burst")->AddComponent<engine::SpriteRenderer>();
    burst->sprite = Part(sheet, 2);
    burst->sortingOrder = 31;
    const std::vector<std::uint32_t> without = [&] {
        rays->SetEnabled(false);
        burst->SetEnabled(false);
        scene.Frame();
        return window.Frame(scene, true);  // a frame onto the window through the compositor
    }();
    rays->SetEnabled(true);
    burst->SetEnabled(true);
    for (int frame = 0; frame < 8; ++frame) {
        const float t = static_cast<float>(frame) / 7.0F;
        rays->transform().SetLocalScale({2.0F + 3.0F * t, 2.0F + 3.0F * t, 1.0F});
        rays->transform().SetLocalRotationZ(40.0F * t);
        burst->transform().SetLocalScale({0.5F + 4.0F * t, 0.5F + 4.0F * t, 1.0F});
        burst->color = Color{1.0F, 1.0F, 1.0F, 1.0F - 0.8F * t};
        scene.Frame();
        // Composited first: the light's first showing takes the copy instead of an upload.
        const std::vector<std::uint32_t> byPixman = window.Frame(scene, true);
        const std::vector<std::uint32_t> bySdl = window.Frame(scene, false);
        ASSERT_EQ(byPixman.size(), bySdl.size());
        ExpectAlike(Compare(bySdl, byPixman, without), frame);
    }
    EXPECT_GT(window.scene->compositorBytes(), 0U) << "the light went through pixman";
}

TEST_F(SdlPixmanCompositorTest, ASheetOnlyTheCompositorDrawsIsNeverUploadedAndGoesWhenGivenBack) {
    // On the window, the compositor's copy is all a popup's swelling light and a sheet that
    // only particles draw need: an upload would be a second copy of the same pixels.
    Window releasing(true);
    ASSERT_TRUE(releasing.scene);
    scene.Frame();
    releasing.scene->Draw(scene);
    const std::size_t before = releasing.scene->uploadedTextureCount();  // the stripes'
    const auto popupSheet = OpenTestSheet();
    const auto particleSheet = OpenTestSheet();
    ASSERT_TRUE(popupSheet && particleSheet);
    popupSheet->SetShownRarely(true);
    auto* light = scene.CreateGameObject("light")->AddComponent<engine::SpriteRenderer>();
    light->sprite = Part(popupSheet, 0);
    light->sortingOrder = 30;
    engine::ParticleSystem* waiting = AddBurst({0.0F, 0.0F}, 0, false);
    waiting->sprite = Part(particleSheet, 1);
    waiting->gameObject().SetActive(false);  // made ahead, waiting for a clear

    for (int frame = 0; frame < 30; ++frame) {
        light->transform().SetLocalScale({1.5F + 0.1F * static_cast<float>(frame), 1.5F, 1.0F});
        scene.Frame();
        releasing.scene->Draw(scene);
    }
    for (int frame = 0; frame < 10; ++frame) {  // the light settles: frames to ready the sheet in
        releasing.scene->Draw(scene);
        engine::TextureDecodeQueue::WaitIdle();
    }
    EXPECT_EQ(releasing.scene->compositorBytes(), 2U * 64U * 32U * 4U) << "a copy of each sheet";
    EXPECT_EQ(releasing.scene->uploadedTextureCount(), before) << "neither sheet uploaded";
    EXPECT_FALSE(popupSheet->holdsPixels());
    EXPECT_FALSE(particleSheet->holdsPixels());
    EXPECT_EQ(popupSheet->decodeCount(), 1);
    EXPECT_EQ(particleSheet->decodeCount(), 1);

    // The popup goes: its sheet is given back, and its copy with it.
    light->gameObject().SetActive(false);
    for (std::uint64_t frame = 0; frame <= 120; ++frame) {
        releasing.scene->Draw(scene);
    }
    EXPECT_EQ(releasing.scene->compositorBytes(), 64U * 32U * 4U) << "the particles' copy stays";
}

TEST_F(SdlPixmanCompositorTest, APopupsArtUploadedBeforeTheCompositorCouldDrawStaysSdlsWithoutACopy) {
    // The splash's art shows on the very first frame, before any frame went onto the window
    // through the compositor: its upload is what is drawn from then on, never beside a copy.
    Window releasing(true);
    ASSERT_TRUE(releasing.scene);
    const auto art = OpenTestSheet();
    ASSERT_TRUE(art);
    art->SetShownRarely(true);
    auto* logo = scene.CreateGameObject("logo")->AddComponent<engine::SpriteRenderer>();
    logo->sprite = Part(art, 0);
    logo->sortingOrder = 30;
    for (int frame = 0; frame < 20; ++frame) {
        logo->transform().SetLocalScale({1.0F + 0.2F * static_cast<float>(frame), 2.0F, 1.0F});
        scene.Frame();
        ASSERT_TRUE(releasing.scene->Draw(scene));
        engine::TextureDecodeQueue::WaitIdle();
    }
    EXPECT_EQ(releasing.scene->compositorBytes(), 0U);
    EXPECT_EQ(art->decodeCount(), 1);
}

TEST(SdlPremultipliedSpritesTest, TintedCopiesStayWithinTheirBoundAndGoWithTheirTexture) {
    engine::SdlPremultipliedSprites sprites;
    auto sheet = EffectSheet();
    ASSERT_TRUE(sprites.Keep(sheet));
    const std::size_t sheetBytes = sprites.bytes();
    EXPECT_EQ(sheetBytes, 96U * 32U * 4U);
    const engine::PixelBox glow{0, 0, 32, 32};
    // Untinted, a region is seen in place; a colour costs one copy, however often asked.
    EXPECT_NE(sprites.Image(*sheet, glow, engine::SdlPremultipliedSprites::kUntinted), nullptr);
    EXPECT_EQ(sprites.bytes(), sheetBytes);
    EXPECT_NE(sprites.Image(*sheet, glow, 0x3B6DDD), nullptr);
    EXPECT_NE(sprites.Image(*sheet, glow, 0x3B6DDD), nullptr);
    EXPECT_EQ(sprites.bytes(), sheetBytes + 32U * 32U * 4U);
    // A region reaching outside the sheet is never sampled.
    EXPECT_EQ(sprites.Image(*sheet, {80, 0, 32, 32}, engine::SdlPremultipliedSprites::kUntinted), nullptr);
    EXPECT_EQ(sprites.Image(*sheet, {-1, 0, 8, 8}, 0x102030), nullptr);
    // A colour for every shade ever asked still stays within the bound, the sheet kept.
    for (std::uint32_t rgb = 0; rgb < 4096; ++rgb) {
        sprites.Image(*sheet, glow, rgb * 4099U);
        ASSERT_LE(sprites.bytes(), engine::SdlPremultipliedSprites::kMaxBytes);
    }
    EXPECT_TRUE(sprites.Holds(*sheet));
    // Gone with its texture.
    sheet.reset();
    sprites.DropExpired();
    EXPECT_EQ(sprites.bytes(), 0U);
}

TEST(SdlPremultipliedSpritesTest, ARegionsInkIsTheBoxOutsideWhichAllOfItIsSeeThrough) {
    engine::SdlPremultipliedSprites sprites;
    const auto sheet = EffectSheet();
    ASSERT_TRUE(sprites.Keep(sheet));
    const engine::PixelBox small{64, 0, 32, 32};  // the glow off the middle
    const engine::PixelBox ink = sprites.InkOf(*sheet, small);
    EXPECT_GT(ink.x, 2);
    EXPECT_GT(ink.y, 2);
    EXPECT_LE(ink.x + ink.w, 30);
    EXPECT_LT(ink.y + ink.h, 30);
    EXPECT_GT(ink.x, 32 - (ink.x + ink.w)) << "off the middle, to the right";
    EXPECT_EQ(sprites.InkOf(*sheet, small), ink) << "the same box when asked again";
    EXPECT_EQ(sprites.InkOf(*sheet, {0, 0, 32, 32}), (engine::PixelBox{0, 0, 32, 32})) << "ink to its edges";
    EXPECT_EQ(sprites.InkOf(*sheet, {64, 0, 3, 3}), engine::PixelBox{}) << "a see-through corner";
    EXPECT_EQ(sprites.InkOf(*sheet, {80, 0, 32, 32}), engine::PixelBox{}) << "outside the sheet";
}

}  // namespace

#endif  // BP_HAVE_PIXMAN
