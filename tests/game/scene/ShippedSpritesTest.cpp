// The sprite sheets the game ships: every sheet loads, its sprites keep their gutters, the
// scene finds every sprite it names, and light stored at half size still covers the screen
// the way it was drawn to.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/Application.h"
#include "engine/SpriteSheet.h"
#include "tests/support/GameSceneHarness.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kGutter = 2;

// Apart by at least the gutter on one axis, so a sprite drawn scaled never samples another.
bool KeptApart(const engine::PixelRect& a, const engine::PixelRect& b) {
    return a.x + a.w + kGutter <= b.x || b.x + b.w + kGutter <= a.x || a.y + a.h + kGutter <= b.y ||
           b.y + b.h + kGutter <= a.y;
}

TEST(ShippedSpritesTest, EverySheetLoadsWithItsSpritesApartAndUniquelyNamed) {
    int sheets = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(engine::Application::contentPath() / "sprites")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        const std::string name = entry.path().stem().string();
        std::string error;
        const auto sheet = engine::SpriteSheet::Load(name, &error);
        ASSERT_NE(sheet, nullptr) << error;
        ++sheets;
        std::set<std::string> names;
        const auto& sprites = sheet->sprites();
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            EXPECT_TRUE(names.insert(sprites[i]->name()).second) << name << ": " << sprites[i]->name() << " twice";
            for (std::size_t j = i + 1; j < sprites.size(); ++j) {
                EXPECT_TRUE(KeptApart(sprites[i]->region(), sprites[j]->region()))
                    << name << ": " << sprites[i]->name() << " and " << sprites[j]->name();
            }
        }
    }
    EXPECT_GT(sheets, 0);
}

TEST(ShippedSpritesTest, TheWholeSceneFindsEverySpriteItNames) {
    // A sprite looked up on the wrong sheet is a blank image and one line on the error output.
    ::testing::internal::CaptureStderr();
    { testsupport::GameSceneHarness game; }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("sprite sheet"), std::string::npos) << errors;
}

TEST(ShippedSpritesTest, HalfSizeLightCoversWhatItWasDrawnFor) {
    // Stored at half size, shown at the full size the popup was laid out for (world units).
    const struct {
        const char* sheet;
        const char* sprite;
        float size;
    } cases[] = {{"ChestLight", "ChestRays", 5.0F}, {"ChestLight", "ChestBurst", 3.0F}, {"Chest", "ChestKey", 1.25F}};
    for (const auto& c : cases) {
        const auto sheet = engine::SpriteSheet::Load(c.sheet);
        ASSERT_NE(sheet, nullptr) << c.sheet;
        const engine::SpritePtr sprite = sheet->Find(c.sprite);
        ASSERT_NE(sprite, nullptr) << c.sprite;
        EXPECT_FLOAT_EQ(sprite->size().x, c.size) << c.sprite;
        EXPECT_FLOAT_EQ(sprite->size().y, c.size) << c.sprite;
    }
}

}  // namespace
}  // namespace game::testing
