// Sprite sheets by name from content/sprites: the good sheet, and every way a sheet can be
// wrong answering null with a message instead of crashing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/SpriteSheet.h"

namespace {

namespace fs = std::filesystem;
using engine::SpriteSheet;

const fs::path kTestSprites = fs::path(BP_TEST_DATA_DIR) / "engine" / "sprites";

class SpriteSheetTest : public ::testing::Test {
protected:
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
    void TearDown() override {
        engine::Application::SetContentPath(previous_);
        SpriteSheet::ClearCache();
        fs::remove_all(content_);
    }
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
    const engine::Color pixel = blue->texture()->GetPixel(40, 10);
    EXPECT_FLOAT_EQ(pixel.b, 1.0F);
    EXPECT_FLOAT_EQ(pixel.r, 0.0F);

    EXPECT_EQ(SpriteSheet::Load("TestSheet"), sheet) << "a loaded sheet is kept by name";
}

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
    };
    for (const Case& c : cases) {
        WriteAtlas("Broken", c.json);
        SpriteSheet::ClearCache();
        std::string error;
        EXPECT_EQ(SpriteSheet::Load("Broken", &error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(SpriteSheetTest, SheetNamesCannotReachOutsideTheSpritesFolder) {
    std::ofstream(content_ / "Outside.json") << R"({"texture": "sprites/TestSheet.png", "sprites": []})";
    for (const char* name : {"../Outside", "", "..", "a/b"}) {
        std::string error;
        EXPECT_EQ(SpriteSheet::Load(name, &error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST(SpriteRendererBoundsTest, FollowPivotScaleAndTurn) {
    engine::Scene scene;
    auto sheetTexture = engine::Texture::FromPixels(2, 1, std::vector<std::uint8_t>(8, 255));
    auto* renderer = scene.CreateGameObject("r")->AddComponent<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(renderer->bounds().size().x, 0.0F) << "no sprite, no size";

    // 2 x 1 units, pivot at the bottom-left corner.
    renderer->sprite =
        std::make_shared<engine::Sprite>("s", sheetTexture, engine::PixelRect{0, 0, 2, 1}, engine::Vector2{0, 0}, 1.0F);
    renderer->transform().SetLocalPosition({10, 20, 0});
    engine::Bounds b = renderer->bounds();
    EXPECT_FLOAT_EQ(b.center.x, 11.0F);
    EXPECT_FLOAT_EQ(b.center.y, 20.5F);

    renderer->transform().SetLocalScale({-3, 1, 1});  // mirrored about the pivot
    b = renderer->bounds();
    EXPECT_FLOAT_EQ(b.min().x, 4.0F);
    EXPECT_FLOAT_EQ(b.max().x, 10.0F);

    renderer->transform().SetLocalScale({1, 1, 1});
    renderer->transform().SetLocalRotationZ(90);  // now 1 wide, 2 tall, to the left
    b = renderer->bounds();
    EXPECT_NEAR(b.min().x, 9.0F, 1e-5);
    EXPECT_NEAR(b.max().y, 22.0F, 1e-5);
}

}  // namespace
