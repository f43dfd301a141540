// A sliced image's pieces: the border keeps its size, the middle stretches, and the pieces
// meet on whole pixels at any scale; the image on the screen looks like its full art.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Canvas.h"
#include "engine/UIImage.h"
#include "engine/backend/sdl/SdlSlices.h"
#include "tests/engine/backend/sdl/SdlSceneRendererFixture.h"

namespace {

using namespace sdl_scene_test;  // NOLINT(google-build-using-namespace)
using engine::PixelBorder;
using engine::PixelBox;
using engine::Quad;
using engine::SdlSlices;

// Wraps the fixed-array call so the tests can use size() and range loops. The array holds
// kMaxPieces entries, but the returned count says how many were filled, so the rest are dropped
// here and never compared.
std::vector<SdlSlices::Piece> Cut(const PixelBox& region, const PixelBorder& border, const Quad& quad,
                                  engine::Vector2 unit) {
    std::array<SdlSlices::Piece, SdlSlices::kMaxPieces> pieces;
    const std::size_t count = SdlSlices::Cut(region, border, quad, unit, pieces);
    return {pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(count)};
}

// With one screen pixel per source pixel, the 48-pixel borders stay 48 wide and the 4 source
// columns between them take the remaining 600 - 96 = 504.
TEST(SdlSlicesTest, TheBorderKeepsItsSizeAndTheMiddleStretches) {
    const auto pieces = Cut({100, 20, 100, 800}, {48, 0, 48, 0}, {60, 240, 600, 800, 300, 400}, {1.0F, 1.0F});
    ASSERT_EQ(pieces.size(), 3U) << "no rows cut without a top or bottom border";
    EXPECT_EQ(pieces[0].source, (PixelBox{100, 20, 48, 800}));
    EXPECT_EQ(pieces[1].source, (PixelBox{148, 20, 4, 800}));
    EXPECT_EQ(pieces[2].source, (PixelBox{152, 20, 48, 800}));
    // A piece's pivot is measured from its own corner, so it shifts as the piece does: 60 + 300,
    // 108 + 252 and 612 - 252 all name x = 360. That shared point keeps the image in one piece
    // when it turns.
    EXPECT_EQ(pieces[0].quad, (Quad{60, 240, 48, 800, 300, 400}));
    EXPECT_EQ(pieces[1].quad, (Quad{108, 240, 504, 800, 252, 400}));
    EXPECT_EQ(pieces[2].quad, (Quad{612, 240, 48, 800, -252, 400}));
}

// The last case has borders of 80 by 60 at unit 1 in a box of about 30 by 25, so they cannot keep
// their size, yet the pieces must still fill the box exactly.
TEST(SdlSlicesTest, AtAnyScaleThePiecesMeetOnWholePixelsAndSpanTheBox) {
    struct Case {
        const char* what;
        Quad quad;
        float unit;
        bool mirrored;
    };
    const Case cases[] = {
        {"shrunk", {17.3F, 9.6F, 431.7F, 575.2F}, 0.7194F, false},
        {"grown past its size", {-20.45F, 3.5F, 661.9F, 882.5F}, 1.1032F, false},
        {"mirrored", {5.5F, 5.5F, 300.2F, 400.7F}, 0.5F, true},
        {"smaller than its border", {10.2F, 10.2F, 30.3F, 25.1F}, 1.0F, false},
    };
    for (const Case& c : cases) {
        Quad quad = c.quad;
        quad.flipX = quad.flipY = c.mirrored;
        const auto pieces = Cut({0, 0, 100, 100}, {40, 30, 40, 30}, quad, {c.unit, c.unit});
        ASSERT_FALSE(pieces.empty()) << c.what;
        float covered = 0.0F;
        for (const SdlSlices::Piece& piece : pieces) {
            const Quad& q = piece.quad;
            EXPECT_EQ(q.x, std::round(q.x)) << c.what;
            EXPECT_EQ(q.y, std::round(q.y)) << c.what;
            EXPECT_EQ(q.w, std::round(q.w)) << c.what;
            EXPECT_EQ(q.h, std::round(q.h)) << c.what;
            // The bounds come from rounding the two edges, not the width. The grown case runs from
            // -20.45 to 641.45, so it spans -20 to 641, which is 661 pixels, although its width of
            // 661.9 would round to 662.
            EXPECT_GE(q.x, std::round(quad.x)) << c.what;
            EXPECT_LE(q.x + q.w, std::round(quad.x + quad.w)) << c.what;
            covered += q.w * q.h;
        }
        // Whole pixels that neither overlap nor leave a gap fill the rounded box exactly.
        const float box =
            (std::round(quad.x + quad.w) - std::round(quad.x)) * (std::round(quad.y + quad.h) - std::round(quad.y));
        // Exact float comparison works here because the areas are whole numbers far below the
        // point where a float starts to skip integers.
        EXPECT_EQ(covered, box) << c.what;
    }
}

// Pieces stay in source order even when mirrored: pieces[0] is still the source's left end, and
// only its place on the screen changes.
TEST(SdlSlicesTest, AMirroredImageMirrorsItsPiecesAndATurnedOneTurnsThemAboutItsOwnPoint) {
    const Quad quad{100, 50, 200, 80, 60, 20, 30.0F, true, false};
    const auto pieces = Cut({0, 0, 50, 20}, {10, 0, 15, 0}, quad, {2.0F, 2.0F});
    ASSERT_EQ(pieces.size(), 3U);
    // The source's left end, 10 pixels at 2 a pixel, lands at the right.
    EXPECT_EQ(pieces[0].source.x, 0);
    EXPECT_EQ(pieces[0].quad.x, 280.0F);
    EXPECT_EQ(pieces[0].quad.w, 20.0F);
    EXPECT_EQ(pieces[2].quad.x, 100.0F);
    EXPECT_EQ(pieces[2].quad.w, 30.0F);
    for (const SdlSlices::Piece& piece : pieces) {
        EXPECT_TRUE(piece.quad.flipX);
        EXPECT_EQ(piece.quad.angle, 30.0F);
        // The whole quad turns about (100 + 60, 50 + 20). The first piece, starting at x = 280,
        // therefore needs a pivotX of -120, which lies outside the piece itself.
        EXPECT_EQ(piece.quad.x + piece.quad.pivotX, 160.0F);
        EXPECT_EQ(piece.quad.y + piece.quad.pivotY, 70.0F);
    }
}

// A card's full art, opaque, with ends that vary and columns between them that do not, and
// the same art as its ends with a sliver of the middle between them.
constexpr int kArtWidth = 60;
constexpr int kArtHeight = 40;
constexpr int kEnd = 10;
// Packs alpha, red, green and blue from the high byte down. The left end is strong in red (200 to
// 245), the right end has green and no red, and the middle depends on y alone, so one middle
// column can stand for another.
std::uint32_t ArtPixel(int x, int y) {
    if (x < kEnd) {
        return 0xFF000000U | static_cast<std::uint32_t>(200 + x * 5) << 16U | static_cast<std::uint32_t>(y * 3);
    }
    if (x >= kArtWidth - kEnd) {
        return 0xFF000000U | static_cast<std::uint32_t>(120 + x) << 8U | static_cast<std::uint32_t>(y * 2);
    }
    return 0xFF000000U | static_cast<std::uint32_t>(40 + y * 4);
}
// Columns from stripFrom on are taken from the art's right side, skipping kArtWidth - width
// columns. A strip of 24 cut at 12 holds columns 0 to 11 and 48 to 59; passing the full width for
// both arguments skips nothing.
std::shared_ptr<engine::Texture> Art(int width, int stripFrom) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kArtHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = ArtPixel(x < stripFrom ? x : x + kArtWidth - width, y);
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(p >> 16U), static_cast<std::uint8_t>(p >> 8U),
                                     static_cast<std::uint8_t>(p), 255});
        }
    }
    return engine::Texture::FromPixels(width, kArtHeight, rgba);
}

// Draws the narrow strip at the size of the full art, so its pixels can be held against those of
// the art itself.
class SlicedImageTest : public SdlSceneRendererTest {
protected:
    // The art's ends with four of the alike columns between them, drawn sliced.
    static engine::SpritePtr Strip() {
        constexpr int kStrip = 2 * kEnd + 4;
        return std::make_shared<engine::Sprite>(
            "Strip", Art(kStrip, kEnd + 2), engine::PixelRect{0, 0, kStrip, kArtHeight}, engine::Vector2{0.5F, 0.5F},
            32.0F, engine::PixelBorder{kEnd, 0, kEnd, 0});
    }

    // The first call creates the canvas and later calls share it, so images added in one test lie
    // under the same parent.
    engine::UIImage* AddImage(engine::SpritePtr sprite, engine::UIImage::Type type, float scale) {
        if (canvas_ == nullptr) {
            canvas_ = scene.CreateGameObject("Canvas");
            canvas_->AddComponent<engine::Canvas>();
        }
        engine::GameObject* object = scene.CreateGameObject("Card", &canvas_->transform());
        // Four reference units a screen pixel: scale 4 shows a sprite pixel as one.
        object->transform().SetLocalScale({4.0F * scale, 4.0F * scale, 1.0F});
        auto* image = object->AddComponent<engine::UIImage>();
        image->sprite = std::move(sprite);
        image->type = type;
        // The full art's size even for the 24-pixel strip: its ends keep 10 columns apiece and the
        // 4 in the middle stretch to 40.
        image->size = {kArtWidth, kArtHeight};
        return image;
    }

private:
    // Null until the first AddImage; the object is created through the scene and not deleted here.
    engine::GameObject* canvas_ = nullptr;
};

TEST_F(SlicedImageTest, AtItsOwnSizeASlicedStripLooksLikeTheFullArt) {
    engine::UIImage* sliced = AddImage(Strip(), engine::UIImage::Type::Sliced, 1.0F);
    ASSERT_TRUE(target.scene->Draw(scene));
    const std::vector<std::uint32_t> fromStrip = target.Pixels();

    // Hidden first, so the comparison picture shows the full art alone and not the strip beneath
    // it.
    sliced->gameObject().SetActive(false);
    AddImage(std::make_shared<engine::Sprite>("Full", Art(kArtWidth, kArtWidth),
                                              engine::PixelRect{0, 0, kArtWidth, kArtHeight},
                                              engine::Vector2{0.5F, 0.5F}, 32.0F),
             engine::UIImage::Type::Simple, 1.0F);
    EXPECT_EQ(fromStrip, FreshPixels());
}

TEST_F(SlicedImageTest, ScaledOrInTheMiddleOfAScaleTheEndsKeepTheirShapeAndNoSeamShows) {
    engine::UIImage* image = AddImage(Strip(), engine::UIImage::Type::Sliced, 1.0F);
    ASSERT_TRUE(target.scene->Draw(scene));
    const std::uint32_t background = target.Pixels()[0];
    for (const float scale : {0.63F, 1.37F, 2.11F}) {
        image->transform().SetLocalScale({4.0F * scale, 4.0F * scale, 1.0F});
        ASSERT_TRUE(target.scene->Draw(scene));
        const std::vector<std::uint32_t> pixels = target.Pixels();
        const int row = kHeight / 2;
        const float width = kArtWidth * scale;
        const int left = static_cast<int>(std::round(kWidth / 2.0F - width / 2.0F));
        const int right = static_cast<int>(std::round(kWidth / 2.0F + width / 2.0F));
        // The columns just outside the rounded edges must be bare: left is the first column drawn
        // and right is one past the last.
        EXPECT_EQ(pixels[row * kWidth + left - 1], background) << scale;
        EXPECT_EQ(pixels[row * kWidth + right], background) << scale;
        int reddish = 0;
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(row * kWidth + x)];
            EXPECT_NE(p, background) << "a seam at column " << x << ", scale " << scale;
            // Red above 150 marks the left end, since the middle and the right end carry no red.
            reddish += ((p >> 16U) & 0xFFU) > 150 ? 1 : 0;
        }
        // At scale 1.37 the left end should cover about 13.7 columns. Stretching the whole strip
        // evenly would give it 10/24 of 82.2, about 34, so this tells slicing from plain scaling.
        // The tolerance of one column allows for rounding to whole pixels.
        EXPECT_NEAR(reddish, kEnd * scale, 1.0) << "the left end keeps its share, scale " << scale;
    }
}

}  // namespace
