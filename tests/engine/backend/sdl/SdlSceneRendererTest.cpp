// The SDL scene renderer on a software renderer over a plain surface: frames that show
// nothing new are not drawn, the cached layer and the glyph atlas change no pixel and no
// cost that they should not.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/HeapTuning.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/UIText.h"
#include "engine/backend/sdl/SdlTextCache.h"
#include "tests/engine/backend/sdl/SdlSceneRendererFixture.h"

namespace {

using namespace sdl_scene_test;  // NOLINT(google-build-using-namespace)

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
    ShowFor(engine::SdlTextCache::kSteadySizeFrames);  // on the screen a moment before it counts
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

TEST_F(SdlSceneRendererTest, DigitsSetFromTheAtlasLandWhereTheWholeTextDrawsThem) {
    // The atlas keeps each glyph's ink only: every glyph must still land where the font puts it.
    engine::TextLabel* score = AddLabel("0");
    ShowFor(engine::SdlTextCache::kSteadySizeFrames);
    score->text = "+1234";
    ASSERT_TRUE(target.scene->Draw(scene));
    ASSERT_EQ(target.scene->textAtlasCount(), 1U);
    const std::vector<std::uint32_t> fromAtlas = target.Pixels();
    const std::vector<std::uint32_t> whole = FreshPixels();
    const std::uint32_t background = fromAtlas.front();
    auto inkBox = [background](const std::vector<std::uint32_t>& pixels) {
        int left = kWidth, right = -1, top = kHeight, bottom = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (pixels[static_cast<std::size_t>(y * kWidth + x)] != background) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
        }
        return std::vector<int>{left, top, right, bottom};
    };
    const std::vector<int> atlasBox = inkBox(fromAtlas);
    const std::vector<int> wholeBox = inkBox(whole);
    ASSERT_GE(wholeBox[2], wholeBox[0]) << "the text drew nothing";
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(atlasBox[i], wholeBox[i], 1) << "edge " << i;
    }
    // Set one by one, the glyphs differ from the shaped whole text only where their outlines
    // meet; a glyph out of place would differ all over.
    int inked = 0;
    int differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        inked += whole[i] != background ? 1 : 0;
        const auto channel = [](std::uint32_t pixel, unsigned shift) {
            return static_cast<int>((pixel >> shift) & 0xFFU);
        };
        for (const unsigned shift : {0U, 8U, 16U}) {
            if (std::abs(channel(whole[i], shift) - channel(fromAtlas[i], shift)) > 64) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_LT(differing * 4, inked) << differing << " of " << inked << " pixels differ";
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
    ShowFor(engine::SdlTextCache::kSteadySizeFrames);
    popup->text = "+48";
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.scene->textAtlasCount(), 1U);
}

TEST_F(SdlSceneRendererTest, TheTextsOfACardThatScalesInAreRenderedOnceAndAgainWhenItHolds) {
    // A game-over card: its captions scale with it, a new pixel size every frame.
    engine::GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* card = scene.CreateGameObject("Card", &canvas->transform());
    for (const char* caption : {"SCORE", "BEST", "PLAY AGAIN"}) {
        auto* text = scene.CreateGameObject(caption, &card->transform())->AddComponent<engine::UIText>();
        text->text = caption;
        text->size = {600.0F, 80.0F};
        text->outlineColor = Color::Black();
    }
    ASSERT_TRUE(target.scene->Draw(scene));
    const std::uint64_t rendered = target.scene->renderedTexts();
    for (int frame = 1; frame <= 20; ++frame) {
        const float scale = 0.5F + 0.03F * static_cast<float>(frame);
        card->transform().SetLocalScale({scale, scale, 1.0F});
        ASSERT_TRUE(target.scene->Draw(scene));
    }
    EXPECT_EQ(target.scene->renderedTexts(), rendered) << "drawn scaled while the card grows";
    EXPECT_LE(target.scene->openFontCount(), 2U) << "one size, its face and its outline";
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.scene->renderedTexts(), rendered + 3) << "each once more at the size it holds";
    // As a renderer shows the card that has held at this scale from its second frame on.
    Target fresh;
    fresh.scene->Draw(scene);
    fresh.scene->Invalidate();
    fresh.scene->Draw(scene);
    EXPECT_EQ(target.Pixels(), fresh.Pixels());
}

TEST_F(SdlSceneRendererTest, AScoreCountingOnACardThatScalesInGetsOneAtlasOnceTheCardHolds) {
    engine::TextLabel* score = AddLabel("0");
    // Scaling in past its size and back: near the turn a pixel size holds for a frame or two.
    const std::vector<float> scales = {0.5F,  0.8F,  0.95F, 1.04F, 1.06F, 1.06F, 1.05F,
                                       1.05F, 1.03F, 1.02F, 1.01F, 1.0F,  1.0F};
    int points = 0;
    for (const float scale : scales) {
        score->transform().SetLocalScale({scale, scale, 1.0F});
        score->text = std::to_string(points += 7);
        ASSERT_TRUE(target.scene->Draw(scene));
    }
    EXPECT_EQ(target.scene->textAtlasCount(), 0U) << "no atlas for a size passed through";
    for (std::uint64_t frame = 0; frame < engine::SdlTextCache::kSteadySizeFrames; ++frame) {
        score->text = std::to_string(points += 7);
        ASSERT_TRUE(target.scene->Draw(scene));
    }
    EXPECT_EQ(target.scene->textAtlasCount(), 1U);
    EXPECT_EQ(target.Pixels(), FreshPixels());

    // Once no text of its style is shown, the atlas goes with the text.
    score->gameObject().SetActive(false);
    ShowFor(200);
    EXPECT_EQ(target.scene->textAtlasCount(), 0U);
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
    ShowFor(240);
    EXPECT_EQ(target.scene->openFontCount(), 0U);
    EXPECT_EQ(target.scene->cachedTextCount(), 2U);
    EXPECT_EQ(target.Pixels(), settled);

    title->text = "Go";
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.scene->openFontCount(), 2U) << "its face and its outline";
    EXPECT_EQ(target.Pixels(), FreshPixels());
}

TEST_F(SdlSceneRendererTest, WhenACardsTextsGoTheHeapGivesBackTheirPages) {
    // The pause card's labels and their fonts lie among the heap's small blocks: without
    // asking, the system keeps their pages for the rest of the game.
    engine::TextLabel* label = AddLabel("Paused");
    ASSERT_TRUE(target.scene->Draw(scene));
    label->gameObject().SetActive(false);
    ASSERT_TRUE(target.scene->Draw(scene));
    const std::uint64_t before = engine::HeapTuning::giveBacks();
    ShowFor(240);
    EXPECT_EQ(target.scene->cachedTextCount(), 0U);
    EXPECT_GT(engine::HeapTuning::giveBacks(), before);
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

TEST_F(SdlSceneRendererTest, ASpriteOfOneColourIsAFilledRectangleUnlessItTurns) {
    // A popup's dim: a white square, tinted, stretched far past every edge of the view. SDL
    // would scale it into a copy of that whole size first.
    const auto white = engine::Texture::FromPixels(2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 255));
    auto* dim = scene.CreateGameObject("dim")->AddComponent<engine::SpriteRenderer>();
    dim->sprite =
        std::make_shared<engine::Sprite>("dim", white, engine::PixelRect{0, 0, 2, 2}, Vector2{0.5F, 0.5F}, 0.1F);
    const Color tint{0.2F, 0.4F, 0.8F, 0.6F};
    dim->color = tint;
    ASSERT_TRUE(target.scene->Draw(scene));

    Target filled;
    SDL_SetRenderDrawColor(filled.renderer, 0x20, 0x30, 0x50, 255);
    SDL_RenderClear(filled.renderer);
    SDL_SetRenderDrawBlendMode(filled.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(filled.renderer, 51, 102, 204, 153);
    SDL_RenderFillRect(filled.renderer, nullptr);
    SDL_RenderFlush(filled.renderer);
    EXPECT_EQ(target.Pixels(), filled.Pixels());
    EXPECT_EQ(target.scene->uploadedTextureCount(), 0U) << "its picture is never needed";

    // A fill cannot turn: turned, the square is drawn as the picture it is.
    dim->transform().SetLocalScale({0.2F, 0.2F, 1.0F});
    dim->transform().SetLocalRotationZ(30.0F);
    ASSERT_TRUE(target.scene->Draw(scene));
    EXPECT_EQ(target.scene->uploadedTextureCount(), 1U);
    const std::vector<std::uint32_t> turned = target.Pixels();
    EXPECT_NE(turned.front(), turned[kWidth * kHeight / 2 + kWidth / 2]) << "the corner shows the background";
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
