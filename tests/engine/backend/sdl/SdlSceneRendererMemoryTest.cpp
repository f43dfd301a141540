// What the scene renderer keeps in memory and readies ahead: pictures a cover hides or a
// waiting effect will draw are decoded on the side once the screen has settled, and pictures
// of a screen that went, shown rarely or only held by the cached layer are given back and
// come back the same when drawn again.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/ParticleSystem.h"
#include "engine/UIImage.h"
#include "engine/backend/sdl/SdlTextureCache.h"
#include "tests/engine/backend/sdl/SdlSceneRendererFixture.h"

namespace {

using namespace sdl_scene_test;  // NOLINT(google-build-using-namespace)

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

TEST_F(SdlSceneRendererTest, UnderACoverTheWindowUploadsWhatItHidesOneAtATimeAndTheFrameItGoesInUploadsNothing) {
    // The splash over the board: the board's backdrop and its sheets, decoded beneath it.
    const fs::path backdropFile = WriteBigSheet("hidden-backdrop", 200);
    ASSERT_FALSE(backdropFile.empty());
    Target window(/*releasePixels=*/true);
    const std::shared_ptr<engine::Texture> backdrop =
        AddSheetSprite(backdropFile, {0, 0, 400, 300}, -10, 1.0F)->sprite->texture();
    const std::shared_ptr<engine::Texture> cells = AddSheetSprite(32, 0, 2.0F)->sprite->texture();
    engine::SpriteRenderer* cover = AddSheetSprite(0, 5, 20.0F);
    auto frame = [&] {
        window.scene->Draw(scene);
        engine::TextureDecodeQueue::WaitIdle();
    };

    frame();
    EXPECT_EQ(window.scene->uploadedTextureCount(), 1U) << "the first frame uploads only the cover";
    EXPECT_EQ(backdrop->decodeCount(), 1) << "the first picture beneath is decoded ahead";
    EXPECT_EQ(cells->decodeCount(), 0) << "the next waits for it";
    frame();
    EXPECT_EQ(window.scene->uploadedTextureCount(), 2U);
    EXPECT_FALSE(backdrop->holdsPixels()) << "uploaded, its decoded pixels let go";
    EXPECT_EQ(cells->decodeCount(), 1);
    frame();
    EXPECT_EQ(window.scene->uploadedTextureCount(), 3U);
    for (std::uint64_t i = 0; i <= engine::SdlTextureCache::kEvictHeldAfterFrames + 5; ++i) {
        frame();
    }
    EXPECT_EQ(window.scene->uploadedTextureCount(), 3U) << "kept while hidden: shown the moment the cover goes";

    cover->gameObject().SetActive(false);
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(window.scene->uploadedTextureCount(), 3U);
    EXPECT_EQ(backdrop->decodeCount(), 1) << "nothing decoded again";
    EXPECT_EQ(cells->decodeCount(), 1);
    EXPECT_EQ(window.Pixels(), FreshPixels());
    fs::remove(backdropFile);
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
    ShowFor(window, engine::SdlTextureCache::kEvictAfterFrames + 61);
    EXPECT_EQ(window.scene->uploadedTextureCount(), 1U) << "the small picture of the row, still drawn, stays";

    big->gameObject().SetActive(true);
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(window.Pixels(), shown);
    EXPECT_EQ(texture->decodeCount(), 2) << "read again from its file";
    fs::remove(file);
}

TEST_F(SdlSceneRendererTest, ASmallPictureShownRarelyGoesWithTheFrameThatStopsShowingItAndIsNotReadiedAhead) {
    // The chest popup's art: small, but on screen once in many moves. It goes as the popup
    // does, before the layers beneath the popup are made again beside it.
    Target window(/*releasePixels=*/true);
    AddRow(2, 0);
    engine::SpriteRenderer* chest = AddSheetSprite(0, 1, 1.0F);
    const std::shared_ptr<engine::Texture>& texture = chest->sprite->texture();
    texture->SetShownRarely(true);
    ASSERT_TRUE(window.scene->Draw(scene));
    ASSERT_EQ(window.scene->uploadedTextureCount(), 2U);

    chest->gameObject().SetActive(false);
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(window.scene->uploadedTextureCount(), 1U) << "given back at once, though small";
    ShowFor(window, engine::SdlTextureCache::kEvictAfterFrames + 61);
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_EQ(texture->decodeCount(), 1) << "and not readied again by the frames with nothing to draw";
    chest->gameObject().SetActive(true);
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(texture->decodeCount(), 2);
    EXPECT_EQ(window.Pixels(), FreshPixels());
}

TEST_F(SdlSceneRendererTest, APictureMarkedShownRarelyOnlyOnceItStoppedShowingGoesToo) {
    // The effects, once the game has ended: marked after they were last on screen.
    Target window(/*releasePixels=*/true);
    AddRow(2, 0);
    engine::SpriteRenderer* effect = AddSheetSprite(0, 1, 1.0F);
    ASSERT_TRUE(window.scene->Draw(scene));
    ASSERT_EQ(window.scene->uploadedTextureCount(), 2U);
    effect->gameObject().SetActive(false);
    ASSERT_TRUE(window.scene->Draw(scene));
    effect->sprite->texture()->SetShownRarely(true);
    ShowFor(window, engine::SdlTextureCache::kEvictAfterFrames + 61);
    EXPECT_EQ(window.scene->uploadedTextureCount(), 1U);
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
    auto play = [&](std::uint64_t frames) { PlayFrames(window, *mover, frames); };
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

TEST_F(SdlSceneRendererTest, ARestingPictureThatOnlyTheLayerShowsIsGivenBackAndComesBackWithTheLayer) {
    // The board's cells once the game has ended: small, but held still beneath the card.
    Target window(/*releasePixels=*/true);
    std::vector<engine::SpriteRenderer*> cells{AddSheetSprite(0, 0, 1.0F)};
    for (int i = 1; i < 12; ++i) {
        auto* cell = scene.CreateGameObject("cell")->AddComponent<engine::SpriteRenderer>();
        cell->sprite = cells.front()->sprite;
        cell->transform().SetLocalPosition(
            {-2.5F + 0.45F * static_cast<float>(i), 0.3F * static_cast<float>(i % 3), 0.0F});
        cells.push_back(cell);
    }
    const std::shared_ptr<engine::Texture> texture = cells.front()->sprite->texture();
    engine::SpriteRenderer* mover = AddRow(1, 5)[0];
    auto play = [&](std::uint64_t frames) { PlayFrames(window, *mover, frames); };
    play(engine::SdlSceneRenderer::kSettleFrames + 8);
    ASSERT_GE(window.scene->layerCommands(), cells.size());
    ASSERT_EQ(window.scene->uploadedTextureCount(), 2U);
    play(100);
    EXPECT_EQ(window.scene->uploadedTextureCount(), 2U) << "small, and not resting: it stays";

    texture->SetResting(true);
    play(100);
    EXPECT_EQ(window.scene->uploadedTextureCount(), 1U) << "only the mover's";
    EXPECT_EQ(texture->decodeCount(), 1);
    const std::vector<std::uint32_t> held = window.Pixels();
    EXPECT_EQ(held, FreshPixels()) << "the layer still shows the cells";

    // The next game draws the board again: the picture comes back from its file.
    texture->SetResting(false);
    cells[10]->color = Color{0.2F, 1.0F, 0.4F, 0.6F};
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(window.scene->uploadedTextureCount(), 2U);
    EXPECT_EQ(window.Pixels(), FreshPixels());
}

TEST_F(SdlSceneRendererTest, ABackdropOnlyTheLayerShowsGoesBeforeTheNextPictureIsUploaded) {
    // The first move's praise and effects arrive a few frames after the board's layer was
    // drawn: the backdrop it holds goes then, not beside them.
    const fs::path backdropFile = WriteBigSheet("layer-backdrop", 200);
    ASSERT_FALSE(backdropFile.empty());
    Target window(/*releasePixels=*/true);
    engine::SpriteRenderer* backdrop = AddSheetSprite(backdropFile, {0, 0, 400, 300}, -10, 1.0F);
    AddRow(12, 0);
    engine::SpriteRenderer* mover = AddRow(1, 5)[0];
    engine::SpriteRenderer* praise = AddSheetSprite(0, 10, 1.0F);
    praise->gameObject().SetActive(false);
    auto play = [&](std::uint64_t frames) { PlayFrames(window, *mover, frames); };
    play(engine::SdlSceneRenderer::kSettleFrames + 8);
    ASSERT_GT(window.scene->layerCommands(), 0U);
    ASSERT_EQ(window.scene->uploadedTextureCount(), 3U) << "the backdrop, the row and the mover";

    static_assert(engine::SdlTextureCache::kEvictHeldBeforeUploadFrames + 2 <
                  engine::SdlTextureCache::kEvictHeldAfterFrames);
    play(engine::SdlTextureCache::kEvictHeldBeforeUploadFrames + 2);
    ASSERT_EQ(window.scene->uploadedTextureCount(), 3U) << "not yet on its own";
    praise->gameObject().SetActive(true);
    play(1);
    EXPECT_EQ(window.scene->uploadedTextureCount(), 3U) << "the row, the mover and the praise";
    EXPECT_EQ(backdrop->sprite->texture()->decodeCount(), 1);
    EXPECT_EQ(window.Pixels(), FreshPixels()) << "the layer still shows it";
    fs::remove(backdropFile);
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

TEST_F(SdlSceneRendererTest, ABackdropLargerThanTheViewIsUploadedAtTheSizeItIsDrawnAndFadesUnstretched) {
    // A backdrop made for a larger screen: scaled once, at its upload, then only copied.
    const fs::path file = WriteBigSheet("large-backdrop", 120, 2 * kWidth, 2 * kHeight);
    ASSERT_FALSE(file.empty());
    Target window(/*releasePixels=*/true);
    engine::GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* backdrop = scene.CreateGameObject("Backdrop", &canvas->transform())->AddComponent<engine::UIImage>();
    const auto texture = engine::Texture::Open(file);
    backdrop->sprite = std::make_shared<engine::Sprite>(
        "Backdrop", texture, engine::PixelRect{0, 0, 2 * kWidth, 2 * kHeight}, Vector2{0.5F, 0.5F}, 100.0F);
    backdrop->size = {engine::Canvas::kReferenceWidth, engine::Canvas::kReferenceHeight};
    ASSERT_TRUE(window.scene->Draw(scene));
    EXPECT_EQ(window.scene->uploadedTextureBytes(), static_cast<std::size_t>(kWidth * kHeight * 4));

    // What a smooth stretch of the whole picture to the view gives.
    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    const auto decoded = engine::Texture::Open(file);
    ASSERT_EQ(SDL_SoftStretchLinear(static_cast<SDL_Surface*>(decoded->nativeSurface()), nullptr, expected, nullptr),
              0);
    const auto* stretched = static_cast<const std::uint32_t*>(expected->pixels);
    const std::vector<std::uint32_t> shown = window.Pixels();
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), stretched));

    // Faded halfway over the background, as a splash fades out.
    backdrop->color = Color{1.0F, 1.0F, 1.0F, 0.5F};
    ASSERT_TRUE(window.scene->Draw(scene));
    const std::vector<std::uint32_t> faded = window.Pixels();
    const std::uint32_t background = 0x203050;
    int worst = 0;
    for (std::size_t i = 0; i < faded.size(); ++i) {
        for (const unsigned shift : {0U, 8U, 16U}) {
            const int over = static_cast<int>((stretched[i] >> shift) & 0xFFU);
            const int under = static_cast<int>((background >> shift) & 0xFFU);
            worst = std::max(worst, std::abs(static_cast<int>((faded[i] >> shift) & 0xFFU) - (over + under) / 2));
        }
    }
    EXPECT_LE(worst, 2);
    EXPECT_EQ(window.scene->uploadedTextureBytes(), static_cast<std::size_t>(kWidth * kHeight * 4));
    SDL_FreeSurface(expected);
    fs::remove(file);
}

}  // namespace
