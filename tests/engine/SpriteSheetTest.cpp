// Sprite sheets by name from content/sprites: the good sheet, and every way a sheet can be
// wrong answering null with a message instead of crashing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/ScreenCapture.h"
#include "engine/SpriteRenderer.h"
#include "engine/SpriteSheet.h"
#include "engine/TextureDecodeQueue.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;
using engine::SpriteSheet;

// The tests copy from this folder or only read it; files they write go into the copy.
const fs::path kTestSprites = fs::path(BP_TEST_DATA_DIR) / "engine" / "sprites";

// Gives each test a private content folder holding a copy of the test sprites. The content path
// and the sheet cache are process-wide, so both are reset on the way in and on the way out.
class SpriteSheetTest : public ::testing::Test {
protected:
    // The old content path is saved before it is replaced. Removing the folder first clears
    // leftovers of an earlier run that had the same process id. The cache is emptied last, so that
    // Load reads from the new folder instead of answering with a sheet kept under the same name.
    void SetUp() override {
        previous_ = engine::Application::contentPath();
        // A folder of this test's own: ctest runs tests side by side.
        content_ = fs::path(::testing::TempDir()) / ("sheets-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(content_);
        fs::create_directories(content_ / "sprites");
        fs::copy(kTestSprites, content_ / "sprites",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        engine::Application::SetContentPath(content_);
        SpriteSheet::ClearCache();
    }
    // The path is put back and the cache emptied as well as the folder deleted: a sheet left in
    // the cache would point at a picture file that is gone, and pictures are read only when first
    // needed.
    void TearDown() override {
        engine::Application::SetContentPath(previous_);
        SpriteSheet::ClearCache();
        fs::remove_all(content_);
    }
    // Takes the sheet name without its extension and replaces a sheet of that name. It relies on
    // SetUp having made the sprites folder.
    void WriteAtlas(const std::string& name, const std::string& json) const {
        std::ofstream(content_ / "sprites" / (name + ".json")) << json;
    }

    fs::path content_;
    fs::path previous_;
};

TEST_F(SpriteSheetTest, LoadsSpritesInSheetOrderWithTheirRegionsAndPivots) {
    std::string error;
    const auto sheet = SpriteSheet::Load("TestSheet", &error);
    ASSERT_TRUE(sheet) << error;
    ASSERT_EQ(sheet->sprites().size(), 2U);
    EXPECT_EQ(sheet->sprites()[0]->name(), "Red");
    EXPECT_EQ(sheet->sprites()[1]->name(), "Blue");

    const auto blue = sheet->Find("Blue");
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->region().x, 32);
    EXPECT_EQ(blue->region().w, 32);
    EXPECT_FLOAT_EQ(blue->pivot().x, 0.25F);
    EXPECT_FLOAT_EQ(blue->pivot().y, 0.0F);
    EXPECT_FLOAT_EQ(blue->size().x, 1.0F);  // 32 px at 32 px per unit
    EXPECT_FLOAT_EQ(sheet->Find("Red")->pivot().y, 0.5F) << "pivot defaults to the centre";
    // Blue covers x from 32 to 63, so column 40 is inside it. The coordinates are those of the
    // whole texture, not of the sprite's region.
    const engine::Color pixel = blue->texture()->GetPixel(40, 10);
    EXPECT_FLOAT_EQ(pixel.b, 1.0F);
    EXPECT_FLOAT_EQ(pixel.r, 0.0F);

    // This compares pointers, so a second sheet with equal contents would fail.
    EXPECT_EQ(SpriteSheet::Load("TestSheet"), sheet) << "a loaded sheet is kept by name";
}

TEST_F(SpriteSheetTest, ASpritesBorderIsReadAndDefaultsToNone) {
    WriteAtlas("Bordered", R"({"texture": "TestSheet.png", "sprites": [
        {"name": "Card", "w": 32, "h": 16, "border": {"left": 10, "right": 12, "top": 3}},
        {"name": "Plain", "w": 8, "h": 8}]})");
    std::string error;
    const auto sheet = SpriteSheet::Load("Bordered", &error);
    ASSERT_TRUE(sheet) << error;
    // The order is left, top, right, bottom. The bottom side is not in the JSON and becomes 0.
    EXPECT_EQ(sheet->Find("Card")->border(), (engine::PixelBorder{10, 3, 12, 0}));
    EXPECT_TRUE(sheet->Find("Plain")->border().empty());
}

// An unknown sheet gives null with a message that names it. An unknown sprite in a good sheet
// gives only null, as Find has no message to fill.
TEST_F(SpriteSheetTest, MissingSheetOrSpriteAnswersNull) {
    std::string error;
    EXPECT_EQ(SpriteSheet::Load("NoSuchSheet", &error), nullptr);
    EXPECT_NE(error.find("NoSuchSheet"), std::string::npos) << error;

    const auto sheet = SpriteSheet::Load("TestSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Find("Green"), nullptr);
}

TEST_F(SpriteSheetTest, MalformedSheetsAnswerNullWithAReason) {
    struct Case {
        const char* what;
        const char* json;
        const char* reason;  // part of the message
    };
    // Regions are checked against the 64-pixel-wide texture: x 40 plus width 32 ends at 72. A
    // sprite without w and h counts as outside too. 1e300 fits a double but not a float, whose
    // largest value is about 3.4e38, so it has to be caught before narrowing. Borders are checked
    // as a sum: 6 on the left and 5 on the right make 11, one more than the width of 10, although
    // each alone would fit.
    const Case cases[] = {
        {"not JSON", "{\"sprites\": [", "JSON"},
        {"sprites not a list", R"({"texture": "TestSheet.png", "sprites": 3})", "sprites"},
        {"texture file missing", R"({"texture": "Nothing.png", "sprites": []})", "Nothing.png"},
        {"texture outside the folder", R"({"texture": "../TestSheet.png", "sprites": []})", "texture"},
        {"sprite beyond the texture",
         R"({"texture": "TestSheet.png", "sprites": [{"name": "a", "x": 40, "w": 32, "h": 32}]})", "outside"},
        {"sprite without a size", R"({"texture": "TestSheet.png", "sprites": [{"name": "a"}]})", "outside"},
        {"sprite without a name", R"({"texture": "TestSheet.png", "sprites": [{"w": 2, "h": 2}]})", "name"},
        {"field of the wrong type", R"({"texture": "TestSheet.png", "sprites": [{"name": "a", "w": "2", "h": 2}]})",
         "number"},
        {"zero pixels per unit", R"({"texture": "TestSheet.png", "pixelsPerUnit": 0, "sprites": []})", "pixelsPerUnit"},
        // 4294967306 once wrapped to 10 and passed the texture check.
        {"position past the integer range",
         R"({"texture": "TestSheet.png", "sprites": [{"name": "a", "x": 4294967306, "w": 2, "h": 2}]})", "in range"},
        {"fractional size", R"({"texture": "TestSheet.png", "sprites": [{"name": "a", "w": 2.5, "h": 2}]})", "whole"},
        {"size beyond any float", R"({"texture": "TestSheet.png", "sprites": [{"name": "a", "w": 1e300, "h": 2}]})",
         "in range"},
        {"pivot beyond a float", R"({"texture": "TestSheet.png", "sprites": [{"name": "a", "w": 2, "h": 2,
            "pivotX": 1e300}]})",
         "in range"},
        {"pixels per unit beyond a float", R"({"texture": "TestSheet.png", "pixelsPerUnit": 1e300, "sprites": []})",
         "pixelsPerUnit"},
        {"border wider than the sprite", R"({"texture": "TestSheet.png", "sprites": [{"name": "a", "w": 10, "h": 4,
            "border": {"left": 6, "right": 5}}]})",
         "border"},
        {"negative border", R"({"texture": "TestSheet.png", "sprites": [{"name": "a", "w": 10, "h": 4,
            "border": {"top": -1}}]})",
         "border"},
        {"border not an object", R"({"texture": "TestSheet.png", "sprites": [{"name": "a", "w": 10, "h": 4,
            "border": 3}]})",
         "border"},
    };
    for (const Case& c : cases) {
        // The cases share one sheet name, so the cache is emptied after each write to make Load
        // read the new text.
        WriteAtlas("Broken", c.json);
        SpriteSheet::ClearCache();
        std::string error;
        EXPECT_EQ(SpriteSheet::Load("Broken", &error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(SpriteSheetTest, SheetNamesCannotReachOutsideTheSpritesFolder) {
    // This sheet is well formed and its texture path exists when taken from the content folder, so
    // "../Outside" leads to a real file. The refusal therefore has to come from the name, not from
    // a file that is absent.
    std::ofstream(content_ / "Outside.json") << R"({"texture": "sprites/TestSheet.png", "sprites": []})";
    for (const char* name : {"../Outside", "", "..", "a/b"}) {
        std::string error;
        EXPECT_EQ(SpriteSheet::Load(name, &error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

// Bounds are worked out from the sprite's size, its pivot and the transform at the moment of
// asking, so the same renderer is measured again after each change.
TEST(SpriteRendererBoundsTest, FollowPivotScaleAndTurn) {
    engine::Scene scene;
    // Two pixels of four bytes each make the 8 bytes.
    auto sheetTexture = engine::Texture::FromPixels(2, 1, std::vector<std::uint8_t>(8, 255));
    auto* renderer = scene.CreateGameObject("r")->AddComponent<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(renderer->bounds().size().x, 0.0F) << "no sprite, no size";

    // 2 x 1 units, pivot at the bottom-left corner.
    renderer->sprite =
        std::make_shared<engine::Sprite>("s", sheetTexture, engine::PixelRect{0, 0, 2, 1}, engine::Vector2{0, 0}, 1.0F);
    // With the pivot in the corner, the sprite reaches from (10, 20) to (12, 21), which puts the
    // centre at (11, 20.5).
    renderer->transform().SetLocalPosition({10, 20, 0});
    engine::Bounds b = renderer->bounds();
    EXPECT_FLOAT_EQ(b.center.x, 11.0F);
    EXPECT_FLOAT_EQ(b.center.y, 20.5F);

    // The width becomes 2 x 3 = 6 and extends left from the pivot, from 10 down to 4. The negative
    // scale must not leave min greater than max.
    renderer->transform().SetLocalScale({-3, 1, 1});  // mirrored about the pivot
    b = renderer->bounds();
    EXPECT_FLOAT_EQ(b.min().x, 4.0F);
    EXPECT_FLOAT_EQ(b.max().x, 10.0F);

    renderer->transform().SetLocalScale({1, 1, 1});
    // A quarter turn counter-clockwise takes the far corner (2, 1) to (-1, 2), so x runs from 9 to
    // 10 and y from 20 to 22. The looser comparison allows for rounding in the sine and cosine.
    renderer->transform().SetLocalRotationZ(90);  // now 1 wide, 2 tall, to the left
    b = renderer->bounds();
    EXPECT_NEAR(b.min().x, 9.0F, 1e-5);
    EXPECT_NEAR(b.max().y, 22.0F, 1e-5);
}

}  // namespace

namespace {

TEST_F(SpriteSheetTest, ASheetDecodesItsPictureOnceAndOnlyWhenFirstAsked) {
    const auto sheet = SpriteSheet::Load("TestSheet");
    ASSERT_TRUE(sheet);
    // The counter belongs to the texture, so it shows how often the picture was decoded whichever
    // sprite or call asked.
    const std::shared_ptr<engine::Texture>& texture = sheet->sprites()[0]->texture();
    EXPECT_EQ(texture->width(), 64) << "the size comes from the header";
    EXPECT_EQ(texture->decodeCount(), 0);
    EXPECT_FALSE(texture->holdsPixels());

    // Both sprites' opacity, the whole picture's and the pixels come from one decode.
    const auto eager = engine::Texture::Load(content_ / "sprites" / "TestSheet.png");
    ASSERT_TRUE(eager);
    for (const engine::SpritePtr& sprite : sheet->sprites()) {
        const engine::PixelRect r = sprite->region();
        // The same region over the other copy. The pivot and the pixels per unit need not match
        // the sheet's, as opacity depends on the pixels alone.
        const engine::Sprite same(sprite->name(), eager, r, {0.5F, 0.5F}, 1.0F);
        EXPECT_EQ(sprite->opaque(), same.opaque()) << sprite->name();
    }
    EXPECT_EQ(texture->opaque(), eager->opaque());
    EXPECT_EQ(texture->GetPixel(40, 10), eager->GetPixel(40, 10));
    EXPECT_EQ(texture->decodeCount(), 1);

    // Decoding ahead on a background thread is the same single decode, however often asked.
    const auto ahead = engine::Texture::Open(content_ / "sprites" / "TestSheet.png");
    ASSERT_TRUE(ahead);
    ahead->DecodeAhead();
    ahead->DecodeAhead();
    // The decode runs on another thread, so without this wait the checks below could run before it
    // has finished.
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_TRUE(ahead->holdsPixels());
    EXPECT_EQ(ahead->decodeCount(), 1);
    EXPECT_EQ(ahead->GetPixel(40, 10), eager->GetPixel(40, 10));
    // Let go of before a thread gets to it, it is not decoded behind our back to stay in memory.
    const auto calledOff = engine::Texture::Open(content_ / "sprites" / "TestSheet.png");
    calledOff->DecodeAhead();
    // Whether the thread has already begun is a matter of timing, so no decode count is checked,
    // only that no pixels are held once the queue is idle.
    calledOff->ReleasePixels();
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_FALSE(calledOff->holdsPixels());
}

// Size is counted in pixels and the limit itself is included: the 64 x 32 picture has 2048, so a
// limit of 2047 leaves it alone and 2048 takes it. The sheet is loaded first because the call
// names no sheet and works on those already loaded.
TEST_F(SpriteSheetTest, OnlySmallSheetsNeverDecodedAreDecodedAhead) {
    const auto sheet = SpriteSheet::Load("TestSheet");
    ASSERT_TRUE(sheet);
    const std::shared_ptr<engine::Texture>& texture = sheet->sprites()[0]->texture();
    SpriteSheet::DecodeSmallAhead(64 * 32 - 1);
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_EQ(texture->decodeCount(), 0) << "one pixel too big";
    SpriteSheet::DecodeSmallAhead(64 * 32);
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_EQ(texture->decodeCount(), 1);

    // Holding no pixels is not enough to be picked again: this picture has been decoded once, so
    // the same limit now passes over it.
    texture->ReleasePixels();  // as an upload does
    SpriteSheet::DecodeSmallAhead(64 * 32);
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_FALSE(texture->holdsPixels()) << "its renderer already has it";
}

// The mark is set on the sheet and reaches its texture. The limit used here is the one that takes
// this very picture when it is unmarked, so the mark alone holds it back.
TEST_F(SpriteSheetTest, ASheetShownRarelyIsNotDecodedAhead) {
    const auto sheet = SpriteSheet::Load("TestSheet");
    ASSERT_TRUE(sheet);
    const std::shared_ptr<engine::Texture>& texture = sheet->sprites()[0]->texture();
    sheet->SetShownRarely();
    EXPECT_TRUE(texture->shownRarely());
    SpriteSheet::DecodeSmallAhead(64 * 32);
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_EQ(texture->decodeCount(), 0) << "it waits until whoever shows it asks";
}

TEST_F(SpriteSheetTest, HeadlessASheetIsDecodedOnlyForAScreenshot) {
    // The scene keeps using the backend, so the backend is declared first and is destroyed after
    // it.
    engine::HeadlessBackend backend(90, 160);
    engine::Scene scene(&backend);
    scene.CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
    auto* renderer = scene.CreateGameObject("red")->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = SpriteSheet::Load("TestSheet")->Find("Red");
    // Thirty frames with the sprite in the scene leave the picture undecoded, as the headless
    // backend needs its pixels only when an image is asked for.
    scene.RunFrames(30);
    EXPECT_EQ(renderer->sprite->texture()->decodeCount(), 0);

    const fs::path shot = content_ / "shot.png";
    // This only asks for the picture; the frames run next are what draw and write it, so the file
    // is looked for after them.
    engine::ScreenCapture::CaptureScreenshot(shot);
    scene.RunFrames(2);
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(renderer->sprite->texture()->decodeCount(), 1);
}

// ReleasePixels is called directly here in place of an upload. The next GetPixel has to open the
// file again, so the file must still exist at that time.
TEST_F(SpriteSheetTest, AnUploadedSheetLetsGoOfItsPixelsAndReadsThemAgainWhenAsked) {
    const auto sheet = SpriteSheet::Load("TestSheet");
    ASSERT_TRUE(sheet);
    const std::shared_ptr<engine::Texture>& texture = sheet->sprites()[0]->texture();
    // Kept as a value, so it can be compared after the pixels it came from are gone.
    const engine::Color red = texture->GetPixel(4, 4);
    texture->ReleasePixels();
    EXPECT_FALSE(texture->holdsPixels());
    EXPECT_EQ(texture->GetPixel(4, 4), red);
    EXPECT_TRUE(texture->holdsPixels());

    // One made from pixels has no file to read again: it keeps them.
    const auto made = engine::Texture::FromPixels(1, 1, {1, 2, 3, 4});
    made->ReleasePixels();
    EXPECT_TRUE(made->holdsPixels());
}

// Opacity and the single colour are worked out for a sprite's region, so one see-through pixel
// affects only the regions that contain it.
TEST(TextureOpacityTest, OpacityAndOneColourAreKnownPerRegion) {
    // 4 x 2: the left half opaque, the right half with one see-through pixel.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Only the pixel at (3, 1) gets alpha 128; the colour bytes are 9 everywhere, so alpha
            // alone makes the regions differ.
            rgba.insert(rgba.end(), {9, 9, 9, static_cast<std::uint8_t>(x == 3 && y == 1 ? 128 : 255)});
        }
    }
    const auto texture = engine::Texture::FromPixels(4, 2, rgba);
    struct Case {
        engine::PixelRect region;
        bool opaque;
        bool oneColour;
    };
    // A byte of 9 becomes 9/255 as a float. The comparison below is exact, so this has to be
    // worked out by the same division.
    const engine::Color grey{9.0F / 255.0F, 9.0F / 255.0F, 9.0F / 255.0F, 1.0F};
    // The left half and the top row miss the see-through pixel; the right half and the whole
    // picture contain it. The region at x 3 with width 5 would end at 8 in a texture 4 wide, and
    // the last one is empty: both answer false and no colour, so an empty region does not count as
    // opaque.
    for (const Case c :
         {Case{{0, 0, 2, 2}, true, true}, Case{{0, 0, 4, 1}, true, true}, Case{{2, 0, 2, 2}, false, false},
          Case{{0, 0, 4, 2}, false, false}, Case{{3, 0, 5, 5}, false, false}, Case{{0, 0, 0, 0}, false, false}}) {
        const engine::Sprite sprite("s", texture, c.region, {0.5F, 0.5F}, 1.0F);
        const std::string where = std::to_string(c.region.x) + "," + std::to_string(c.region.y) + " " +
                                  std::to_string(c.region.w) + "x" + std::to_string(c.region.h);
        EXPECT_EQ(sprite.opaque(), c.opaque) << where;
        EXPECT_EQ(sprite.solidColor(), c.oneColour ? std::optional<engine::Color>(grey) : std::nullopt) << where;
    }
    EXPECT_FALSE(texture->opaque());

    // A file's picture is not decoded for the asking: its colour is not known until it is.
    const auto file = engine::Texture::Open(kTestSprites / "TestSheet.png");
    const engine::Sprite red("red", file, {0, 0, 32, 32}, {0.5F, 0.5F}, 32.0F);
    EXPECT_EQ(red.solidColor(), std::nullopt);
    EXPECT_FALSE(file->holdsPixels());
}

}  // namespace
