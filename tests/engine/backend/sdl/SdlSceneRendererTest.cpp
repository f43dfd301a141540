// The SDL scene renderer on a software renderer over a plain surface: frames that show
// nothing new are not drawn, the cached layer and the glyph atlas change no pixel and no
// cost that they should not.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/TextureDecodeQueue.h"
#include "engine/backend/sdl/SdlImageIO.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlTextureCache.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector2;

constexpr int kWidth = 180;
constexpr int kHeight = 320;

// A soft-edged square: opaque in the middle, see-through towards the rim.
engine::SpritePtr SoftSquare() {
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

    // What a renderer that never saw an earlier frame draws now.
    std::vector<std::uint32_t> FreshPixels() {
        Target fresh;
        fresh.scene->Draw(scene);
        return fresh.Pixels();
    }

    engine::Scene scene;
    engine::Camera* camera = nullptr;
    Target target;
};

TEST_F(SdlSceneRendererTest, AFrameIsDrawnOnlyWhenSomethingInItChanged) {
    std::vector<engine::SpriteRenderer*> row = AddRow(3);
    engine::TextLabel* label = AddLabel("Ready");
    struct Case {
        const char* what;
        std::function<void()> change;  // null: nothing changes
        bool drawn;
    };
    const Case cases[] = {
        {"nothing changed", nullptr, false},
        {"a sprite moved",
         [&] {
             row[1]->transform().SetLocalPosition({0.1F, 0.0F, 0.0F});
         },
         true},
        {"a sprite was tinted",
         [&] {
             row[2]->color = Color{1.0F, 0.5F, 0.5F, 1.0F};
         },
         true},
        {"a text changed", [&] { label->text = "Go"; }, true},
        {"a sprite was hidden", [&] { row[0]->gameObject().SetActive(false); }, true},
        {"the background changed", [&] { camera->backgroundColor = Color::Black(); }, true},
        {"a redraw was asked for", [&] { target.scene->Invalidate(); }, true},
        {"nothing changed again", nullptr, false},
    };
    ASSERT_TRUE(target.scene->Draw(scene));  // the first frame always draws
    for (const Case& c : cases) {
        if (c.change) {
            c.change();
        }
        EXPECT_EQ(target.scene->Draw(scene), c.drawn) << c.what;
        EXPECT_FALSE(target.scene->Draw(scene)) << c.what << ", then a still frame";
    }
}

TEST_F(SdlSceneRendererTest, TheCachedLayerDrawsExactlyWhatADirectDrawDraws) {
    std::vector<engine::SpriteRenderer*> bottom = AddRow(12, 0);
    std::vector<engine::SpriteRenderer*> top = AddRow(2, 5);
    for (int frame = 0; frame < 6; ++frame) {
        // Only the top moves: the bottom becomes the cached layer.
        top[0]->transform().SetLocalPosition({0.1F * static_cast<float>(frame), -1.0F, 0.0F});
        target.scene->Draw(scene);
    }
    ASSERT_GE(target.scene->layerCommands(), bottom.size());
    EXPECT_EQ(target.Pixels(), FreshPixels()) << "drawn over the layer";

    bottom[3]->color = Color{0.2F, 1.0F, 0.4F, 0.6F};  // inside the layer
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.Pixels(), FreshPixels()) << "a change inside the layer";
    bottom[0]->transform().SetLocalPosition({3.0F, 3.0F, 0.0F});
    for (int frame = 0; frame < 6; ++frame) {
        top[1]->transform().SetLocalPosition({0.0F, 0.1F * static_cast<float>(frame), 0.0F});
        target.scene->Draw(scene);
    }
    EXPECT_EQ(target.Pixels(), FreshPixels()) << "the layer rebuilt";
}

TEST_F(SdlSceneRendererTest, CellsThatComeAndGoOverTheSettledBottomNeverRedrawIt) {
    AddRow(12, 0);
    std::vector<engine::SpriteRenderer*> cells = AddRow(6, 1);
    engine::SpriteRenderer* mover = AddRow(1, 5)[0];
    auto settle = [&] {
        for (int frame = 0; frame < 8; ++frame) {
            mover->transform().SetLocalPosition({0.1F * static_cast<float>(frame), -1.0F, 0.0F});
            target.scene->Draw(scene);
        }
    };
    settle();
    ASSERT_GE(target.scene->layerCommands(), 18U);
    cells[2]->gameObject().SetActive(false);  // the layer keeps what lies below the change
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.Pixels(), FreshPixels()) << "the kept bottom redrawn";
    const std::uint64_t redraws = target.scene->layerRedraws();
    for (const int gone : {4, 5, 3}) {
        settle();
        EXPECT_EQ(target.Pixels(), FreshPixels()) << "settled over the kept bottom before cell " << gone << " went";
        cells[static_cast<std::size_t>(gone)]->gameObject().SetActive(false);
        ASSERT_TRUE(target.scene->Draw(scene));
        EXPECT_EQ(target.Pixels(), FreshPixels()) << "cell " << gone << " gone";
    }
    EXPECT_EQ(target.scene->layerRedraws(), redraws);
    cells[0]->gameObject().SetActive(false);  // below the kept bottom's top: it shrinks again
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.Pixels(), FreshPixels());
    EXPECT_EQ(target.scene->layerRedraws(), redraws + 1);
}

TEST_F(SdlSceneRendererTest, AfterLostTargetsOrALostDeviceTheNextFrameIsWhole) {
    AddRow(12, 0);
    AddLabel("42");
    for (int frame = 0; frame < 6; ++frame) {
        target.scene->Invalidate();
        target.scene->Draw(scene);
    }
    ASSERT_GT(target.scene->layerCommands(), 0U);
    target.scene->TargetsLost();
    EXPECT_EQ(target.scene->layerCommands(), 0U);
    EXPECT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.Pixels(), FreshPixels());
    target.scene->DeviceLost();
    EXPECT_EQ(target.scene->cachedTextureCount(), 0U);
    EXPECT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.Pixels(), FreshPixels());
}

TEST_F(SdlSceneRendererTest, ACountingScoreMakesNoNewTextPictures) {
    engine::TextLabel* score = AddLabel("0");
    target.scene->Draw(scene);
    const std::uint64_t before = target.scene->renderedTexts();
    for (int i = 1; i <= 60; ++i) {
        score->text = (i % 2 == 0 ? "+" : "") + std::to_string(i * 37);
        ASSERT_TRUE(target.scene->Draw(scene));
    }
    EXPECT_EQ(target.scene->renderedTexts(), before);
    score->text = "Best";  // letters are rendered whole
    target.scene->Draw(scene);
    EXPECT_EQ(target.scene->renderedTexts(), before + 1);
}

TEST_F(SdlSceneRendererTest, AScoresAtlasIsBuiltOnAFrameWithNothingToDraw) {
    engine::TextLabel* score = AddLabel("0");
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.scene->textAtlasCount(), 0U);
    ASSERT_FALSE(target.scene->Draw(scene));  // nothing changed: time to spare
    EXPECT_EQ(target.scene->textAtlasCount(), 1U);
    // Its first count-up, in the middle of a move, then builds nothing.
    score->text = "25";
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.scene->textAtlasCount(), 1U);
}

TEST_F(SdlSceneRendererTest, ADigitTextGrowingInSizeKeepsNoAtlasPerSize) {
    engine::TextLabel* popup = AddLabel("+12");
    const std::uint64_t rendered = target.scene->renderedTexts();
    for (int i = 0; i <= 20; ++i) {
        const float scale = 0.6F + 0.1F * static_cast<float>(i);  // a new pixel size every frame
        popup->transform().SetLocalScale({scale, scale, 1.0F});
        ASSERT_TRUE(target.scene->Draw(scene));
    }
    EXPECT_EQ(target.scene->textAtlasCount(), 0U);
    EXPECT_LE(target.scene->renderedTexts() - rendered, 1U) << "while it grows, one picture is drawn scaled";

    // Once its size holds, it is rendered at that size, and a change of its digits is set
    // from an atlas of that one size.
    ASSERT_TRUE(target.scene->Draw(scene));
    popup->text = "+48";
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.scene->textAtlasCount(), 1U);
}

TEST_F(SdlSceneRendererTest, FontsCloseOnceTheirTextsStopChangingAndOpenAgainForTheNextChange) {
    engine::TextLabel* popup = AddLabel("Great");
    engine::TextLabel* title = AddLabel("Ready");
    title->transform().SetLocalPosition({0.0F, -3.0F, 0.0F});
    popup->fontSize = 0.8F;  // a font size of its own
    ASSERT_TRUE(target.scene->Draw(scene));
    ASSERT_GE(target.scene->openFontCount(), 4U) << "two sizes, each a face and an outline";
    const std::vector<std::uint32_t> settled = target.Pixels();

    // Shown unchanged for a while: the pictures stay, the fonts go.
    for (int frame = 0; frame < 240; ++frame) {
        target.scene->Draw(scene);
    }
    EXPECT_EQ(target.scene->openFontCount(), 0U);
    EXPECT_EQ(target.scene->cachedTextCount(), 2U);
    EXPECT_EQ(target.Pixels(), settled);

    title->text = "Go";
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.scene->openFontCount(), 2U) << "its face and its outline";
    EXPECT_EQ(target.Pixels(), FreshPixels());
}

TEST_F(SdlSceneRendererTest, APictureDrawnTwiceInTheSamePlaceLooksDrawnOnce) {
    // An empty board cell's face lies exactly over its back; its soft rim must not darken.
    std::vector<engine::SpriteRenderer*> once = AddRow(1, 0);
    const std::vector<std::uint32_t> single = FreshPixels();
    engine::SpriteRenderer* again = AddRow(1, 1)[0];
    again->sprite = once[0]->sprite;
    EXPECT_EQ(FreshPixels(), single);

    again->transform().SetLocalPosition({-2.4F, 0.0F, 0.0F});  // now a little beside it
    EXPECT_NE(FreshPixels(), single);
}

TEST_F(SdlSceneRendererTest, WhatAnOpaqueCoverHidesIsDecodedAheadAndDrawnWhenTheCoverGoes) {
    engine::SpriteRenderer* hidden = AddSheetSprite(32, 0, 2.0F);
    AddRow(3, 1);
    AddLabel("Best")->sortingOrder = 2;
    engine::SpriteRenderer* cover = AddSheetSprite(0, 5, 20.0F);  // far wider than the view
    ASSERT_TRUE(cover->sprite->opaque());
    const std::shared_ptr<engine::Texture>& beneath = hidden->sprite->texture();

    ASSERT_TRUE(target.scene->Draw(scene));
    const std::vector<std::uint32_t> covered = target.Pixels();
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [&](std::uint32_t p) { return p == covered[0]; }));
    EXPECT_EQ(target.scene->uploadedTextureCount(), 1U) << "only the cover is uploaded";
    EXPECT_EQ(target.scene->renderedTexts(), 0U) << "no text beneath it is rendered";
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_TRUE(beneath->holdsPixels()) << "what it hides is decoded ahead";

    cover->gameObject().SetActive(false);
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(beneath->decodeCount(), 1) << "drawn from the pixels decoded ahead";
    EXPECT_EQ(target.scene->renderedTexts(), 1U);
    EXPECT_EQ(target.Pixels(), FreshPixels());

    // A cover that lets the view show through at an edge hides nothing.
    cover->gameObject().SetActive(true);
    cover->transform().SetLocalPosition({0.5F, 0.0F, 0.0F});
    cover->transform().SetLocalScale({6.0F, 20.0F, 1.0F});
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.scene->uploadedTextureCount(), 3U);
    const std::vector<std::uint32_t> partly = target.Pixels();
    EXPECT_NE(partly[kWidth * kHeight / 2], partly[kWidth * kHeight / 2 + kWidth - 1]);
}

// A move's first effects must not decode or upload their sheet mid-move: frames with nothing
// to draw get it ready, one picture at a time.
TEST_F(SdlSceneRendererTest, FramesWithNothingToDrawReadyWhatWaitingParticlesWillDraw) {
    AddSheetSprite(0, 0, 1.0F);
    engine::GameObject* effect = scene.CreateGameObject("effect");
    auto* particles = effect->AddComponent<engine::ParticleSystem>();
    const auto sheet = engine::Texture::Open(fs::path(BP_TEST_DATA_DIR) / "engine" / "sprites" / "TestSheet.png");
    particles->sprite =
        std::make_shared<engine::Sprite>("dot", sheet, engine::PixelRect{32, 0, 32, 32}, Vector2{0.5F, 0.5F}, 32.0F);
    effect->SetActive(false);  // made ahead, waiting for a clear

    ASSERT_TRUE(target.scene->Draw(scene));
    const std::size_t shown = target.scene->uploadedTextureCount();
    EXPECT_FALSE(target.scene->Draw(scene));  // asks for the decode
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_EQ(target.scene->uploadedTextureCount(), shown) << "not before its pixels are there";
    EXPECT_FALSE(target.scene->Draw(scene));  // uploads it
    EXPECT_EQ(target.scene->uploadedTextureCount(), shown + 1);
    EXPECT_EQ(sheet->decodeCount(), 1);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_FALSE(target.scene->Draw(scene));
    }
    EXPECT_EQ(sheet->decodeCount(), 1) << "readied once";
}

TEST_F(SdlSceneRendererTest, NothingIsReadiedAheadUntilTheScreenHasSettled) {
    // The splash over the game, with an effect made ahead for the first clear.
    AddSheetSprite(0, 0, 1.0F);
    engine::SpriteRenderer* cover = AddSheetSprite(0, 5, 20.0F);
    engine::GameObject* effect = scene.CreateGameObject("effect");
    auto* particles = effect->AddComponent<engine::ParticleSystem>();
    const auto sheet = engine::Texture::Open(fs::path(BP_TEST_DATA_DIR) / "engine" / "sprites" / "TestSheet.png");
    particles->sprite =
        std::make_shared<engine::Sprite>("dot", sheet, engine::PixelRect{32, 0, 32, 32}, Vector2{0.5F, 0.5F}, 32.0F);
    effect->SetActive(false);
    auto frames = [&](std::uint64_t count) {
        for (std::uint64_t i = 0; i < count; ++i) {
            target.scene->Draw(scene);
        }
        engine::TextureDecodeQueue::WaitIdle();
    };

    frames(engine::SdlSceneRenderer::kReadyAheadFrames + 5);
    EXPECT_EQ(sheet->decodeCount(), 0) << "not while the cover is up";
    cover->gameObject().SetActive(false);
    frames(engine::SdlSceneRenderer::kReadyAheadFrames - 1);
    EXPECT_EQ(sheet->decodeCount(), 0) << "not while the screen beneath settles";
    frames(3);
    EXPECT_EQ(sheet->decodeCount(), 1) << "readied once the screen has settled";
}

TEST_F(SdlSceneRendererTest, TheFirstFrameWaitsForNoDecodeOfWhatItsCoverHides) {
    // The game's first frame: the splash over a board whose sheets are still being decoded.
    const fs::path file = fs::path(::testing::TempDir()) / ("beneath-" + std::to_string(getpid()) + ".png");
    fs::copy_file(fs::path(BP_TEST_DATA_DIR) / "engine" / "sprites" / "TestSheet.png", file,
                  fs::copy_options::overwrite_existing);
    HeldDecode held(file);
    const std::shared_ptr<engine::Texture> beneath = AddSheetSprite(file, {32, 0, 32, 32}, 0, 2.0F)->sprite->texture();
    engine::SpriteRenderer* cover = AddSheetSprite(0, 5, 20.0F);
    beneath->DecodeAhead();
    held.WaitUntilStarted();

    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_FALSE(beneath->holdsPixels()) << "the frame was drawn while the decode beneath was under way";
    held.Release();
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_TRUE(held.releasedInTime()) << "nothing waited for the decode beneath";
    EXPECT_EQ(beneath->decodeCount(), 1);

    cover->gameObject().SetActive(false);
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(beneath->decodeCount(), 1);
    EXPECT_EQ(target.Pixels(), FreshPixels());
    fs::remove(file);
}

// A picture the size of a sheet, banded so that a wrong region would show; empty on failure.
fs::path WriteBigSheet(const std::string& name, Uint8 blue, int width = 1024, int height = 512) {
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

TEST_F(SdlSceneRendererTest, ABigPictureNotDrawnForAWhileIsGivenBackAndDrawsTheSameWhenShownAgain) {
    const fs::path file = WriteBigSheet("big-sheet", 200);
    ASSERT_FALSE(file.empty());
    Target window(/*releasePixels=*/true);
    AddRow(2, 0);
    engine::SpriteRenderer* big = AddSheetSprite(file, {100, 40, 200, 120}, 1, 0.5F);
    const std::shared_ptr<engine::Texture>& texture = big->sprite->texture();
    ASSERT_TRUE(window.scene->Draw(scene));
    const std::vector<std::uint32_t> shown = window.Pixels();
    EXPECT_FALSE(texture->holdsPixels()) << "the renderer's copy is the one kept";

    big->gameObject().SetActive(false);
    for (std::uint64_t frame = 0; frame <= engine::SdlTextureCache::kEvictAfterFrames + 60; ++frame) {
        window.scene->Draw(scene);
    }
    EXPECT_EQ(window.scene->uploadedTextureCount(), 1U) << "the small picture of the row, still drawn, stays";

    big->gameObject().SetActive(true);
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(window.Pixels(), shown);
    EXPECT_EQ(texture->decodeCount(), 2) << "read again from its file";
    fs::remove(file);
}

TEST_F(SdlSceneRendererTest, ASmallPictureShownRarelyGoesLikeABigOneAndIsNotReadiedAhead) {
    // The chest popup's art: small, but on screen once in many moves.
    Target window(/*releasePixels=*/true);
    AddRow(2, 0);
    engine::SpriteRenderer* chest = AddSheetSprite(0, 1, 1.0F);
    const std::shared_ptr<engine::Texture>& texture = chest->sprite->texture();
    texture->SetShownRarely(true);
    ASSERT_TRUE(window.scene->Draw(scene));
    ASSERT_EQ(window.scene->uploadedTextureCount(), 2U);

    chest->gameObject().SetActive(false);
    for (std::uint64_t frame = 0; frame <= engine::SdlTextureCache::kEvictAfterFrames + 60; ++frame) {
        window.scene->Draw(scene);
    }
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_EQ(window.scene->uploadedTextureCount(), 1U) << "given back, though small";
    EXPECT_EQ(texture->decodeCount(), 1) << "and not readied again by the frames with nothing to draw";
    chest->gameObject().SetActive(true);
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(texture->decodeCount(), 2);
    EXPECT_EQ(window.Pixels(), FreshPixels());
}

TEST_F(SdlSceneRendererTest, ABigBackdropTheLayerHoldsIsGivenBackAndComesBackWhenTheLayerIsRedrawn) {
    const fs::path backdropFile = WriteBigSheet("backdrop", 200);
    const fs::path headerFile = WriteBigSheet("header", 60);
    ASSERT_FALSE(backdropFile.empty());
    ASSERT_FALSE(headerFile.empty());
    Target window(/*releasePixels=*/true);
    engine::SpriteRenderer* backdrop = AddSheetSprite(backdropFile, {0, 0, 400, 300}, -10, 1.0F);
    std::vector<engine::SpriteRenderer*> bottom = AddRow(12, 0);
    engine::SpriteRenderer* mover = AddRow(1, 5)[0];
    // Big too, but drawn over what moves: never in the layer, so always drawn.
    AddSheetSprite(headerFile, {300, 40, 200, 60}, 10, 0.5F);
    int step = 0;
    auto play = [&](std::uint64_t frames) {
        for (std::uint64_t i = 0; i < frames; ++i) {
            mover->transform().SetLocalPosition({0.01F * static_cast<float>(step++ % 100), -1.0F, 0.0F});
            window.scene->Draw(scene);
        }
    };
    play(8);
    EXPECT_EQ(window.scene->layerCommands(), 0U) << "no layer while the new screen settles";
    play(engine::SdlSceneRenderer::kSettleFrames);
    ASSERT_GE(window.scene->layerCommands(), bottom.size() + 1);
    ASSERT_EQ(window.scene->uploadedTextureCount(), 4U);
    const std::vector<std::uint32_t> before = window.Pixels();

    // Long enough for the backdrop's time in the layer alone and the next look over the
    // uploads; a hundred frames end with the mover where it was.
    static_assert(engine::SdlTextureCache::kEvictHeldAfterFrames + 60 <= 100);
    play(100);
    EXPECT_EQ(window.scene->uploadedTextureCount(), 3U) << "the row, the mover and the header";
    EXPECT_EQ(backdrop->sprite->texture()->decodeCount(), 1) << "not read again while the layer holds it";
    EXPECT_EQ(window.Pixels(), before) << "the layer still shows the backdrop";

    // A change high in the layer: the part below it is drawn again, backdrop first.
    bottom[10]->color = Color{0.2F, 1.0F, 0.4F, 0.6F};
    const int decodes = backdrop->sprite->texture()->decodeCount();
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(backdrop->sprite->texture()->decodeCount(), decodes + 1) << "read again from its file";
    EXPECT_EQ(window.scene->uploadedTextureCount(), 4U);
    EXPECT_EQ(window.Pixels(), FreshPixels());
    fs::remove(backdropFile);
    fs::remove(headerFile);
}

TEST_F(SdlSceneRendererTest, TheScreenThatWentIsGivenBackOnceTheNewOneHasSettled) {
    // The splash: a big picture that fades out soon after the board comes up.
    const fs::path file = WriteBigSheet("splash-sheet", 200);
    ASSERT_FALSE(file.empty());
    Target window(/*releasePixels=*/true);
    AddRow(2, 0);
    engine::SpriteRenderer* splash = AddSheetSprite(file, {100, 40, 200, 120}, 1, 0.5F);
    ASSERT_TRUE(window.scene->Draw(scene));
    ASSERT_EQ(window.scene->uploadedTextureCount(), 2U);
    splash->gameObject().SetActive(false);
    for (std::uint64_t frame = 2; frame <= engine::SdlSceneRenderer::kSettleFrames; ++frame) {
        window.scene->Draw(scene);
    }
    EXPECT_EQ(window.scene->uploadedTextureCount(), 2U) << "kept while the screen settles";
    window.scene->Draw(scene);
    EXPECT_EQ(window.scene->uploadedTextureCount(), 1U) << "gone once it has, long before an unused one would";
    static_assert(engine::SdlSceneRenderer::kSettleFrames < engine::SdlTextureCache::kEvictAfterFrames);
    fs::remove(file);
}

TEST_F(SdlSceneRendererTest, APictureShownAgainIsNotTakenForOneOnlyTheLayerShows) {
    // The praise: too small to be given back when unused, big enough to go when only the
    // layer shows it. Shown, hidden a while, then shown again, it is drawn, not held.
    constexpr int kWidth = 600;
    constexpr int kHeight = 500;
    static_assert(kWidth * kHeight >= engine::SdlTextureCache::kEvictHeldFromPixels &&
                  kWidth * kHeight < engine::SdlTextureCache::kEvictFromPixels);
    const fs::path file = WriteBigSheet("praise-sheet", 90, kWidth, kHeight);
    ASSERT_FALSE(file.empty());
    Target window(/*releasePixels=*/true);
    AddRow(12, 0);
    engine::SpriteRenderer* praise = AddSheetSprite(file, {0, 0, 300, 100}, 10, 1.0F);
    ASSERT_TRUE(window.scene->Draw(scene));
    praise->gameObject().SetActive(false);
    for (std::uint64_t frame = 0; frame <= engine::SdlTextureCache::kEvictHeldAfterFrames + 5; ++frame) {
        window.scene->Draw(scene);
    }
    praise->gameObject().SetActive(true);
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(praise->sprite->texture()->decodeCount(), 1) << "kept on the renderer, not read again";
    EXPECT_EQ(window.Pixels(), FreshPixels());
    fs::remove(file);
}

TEST_F(SdlSceneRendererTest, BigPicturesOfAScreenThatClosedGoBeforeTheNextPictureIsUploaded) {
    const fs::path homeFile = WriteBigSheet("home-sheet", 200);
    const fs::path pauseFile = WriteBigSheet("pause-sheet", 60);
    ASSERT_FALSE(homeFile.empty());
    ASSERT_FALSE(pauseFile.empty());
    Target window(/*releasePixels=*/true);
    AddRow(2, 0);
    engine::SpriteRenderer* home = AddSheetSprite(homeFile, {100, 40, 200, 120}, 1, 0.5F);
    engine::SpriteRenderer* pause = AddSheetSprite(pauseFile, {300, 40, 200, 120}, 1, 0.5F);
    engine::SpriteRenderer* effect = AddSheetSprite(0, 2, 1.0F);
    pause->gameObject().SetActive(false);
    effect->gameObject().SetActive(false);
    ASSERT_TRUE(window.scene->Draw(scene));
    const std::vector<std::uint32_t> homeShown = window.Pixels();
    auto drawFrames = [&](std::uint64_t frames) {
        for (std::uint64_t i = 0; i < frames; ++i) {
            window.scene->Draw(scene);
        }
    };

    // Closed only a moment ago: the home sheet stays while the pause sheet comes up.
    home->gameObject().SetActive(false);
    drawFrames(engine::SdlTextureCache::kEvictBeforeUploadFrames / 2);
    pause->gameObject().SetActive(true);
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(window.scene->uploadedTextureCount(), 3U) << "the row, home and pause";

    // Both closed for longer (well before the sweep for long-unused pictures): the next
    // upload, however small, first lets them go.
    pause->gameObject().SetActive(false);
    drawFrames(engine::SdlTextureCache::kEvictBeforeUploadFrames + 1);
    EXPECT_EQ(window.scene->uploadedTextureCount(), 3U) << "nothing is given back without a new upload";
    effect->gameObject().SetActive(true);
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(window.scene->uploadedTextureCount(), 2U) << "the row and the effect";

    effect->gameObject().SetActive(false);
    home->gameObject().SetActive(true);
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(window.Pixels(), homeShown) << "read again from its file, drawn the same";
    EXPECT_EQ(home->sprite->texture()->decodeCount(), 2);
    fs::remove(homeFile);
    fs::remove(pauseFile);
}

}  // namespace

TEST_F(SdlSceneRendererTest, AParticleFadedTooFarToSeeIsNotDrawnAtAll) {
    AddRow(3);
    target.scene->Draw(scene);
    const std::vector<std::uint32_t> without = target.Pixels();
    auto* sparks = scene.CreateGameObject("sparks")->AddComponent<engine::ParticleSystem>();
    sparks->sprite = SoftSquare();
    sparks->sizeMin = sparks->sizeMax = 1.0F;
    sparks->sortingOrder = 50;
    const struct {
        float alpha;
        bool seen;
    } cases[] = {{0.01F, false}, {0.019F, false}, {0.05F, true}, {1.0F, true}};
    for (const auto& c : cases) {
        sparks->Clear();
        sparks->startColor = Color{1.0F, 1.0F, 1.0F, c.alpha};
        sparks->Emit(3);
        target.scene->Invalidate();
        target.scene->Draw(scene);
        EXPECT_EQ(target.Pixels() != without, c.seen) << "alpha " << c.alpha;
    }
}
