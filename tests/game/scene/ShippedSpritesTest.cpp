// The sprite sheets the game ships: every sheet loads, its sprites keep their gutters, the
// scene finds every sprite it names, light stored at half size still covers the screen the
// way it was drawn to, and the start-up draws from none of the sheets that only the cards
// and views over the board need.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/NetworkReachability.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/SpriteSheet.h"
#include "engine/Texture.h"
#include "engine/UIImage.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/scene/GameScene.h"
#include "tests/support/GameSceneHarness.h"
#include "tests/support/TempDataFolder.h"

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

// The sheets whose sprites something shown in this frame draws.
std::set<std::string> SheetsDrawn(const engine::Scene& scene, const std::vector<std::string>& sheets) {
    std::set<std::string> drawn;
    const auto note = [&](const engine::SpritePtr& sprite, const engine::Color& colour) {
        if (sprite == nullptr || colour.a <= 0.0F) {
            return;
        }
        for (const std::string& name : sheets) {
            const auto sheet = engine::SpriteSheet::Load(name);
            if (sheet != nullptr && !sheet->sprites().empty() &&
                sheet->sprites().front()->texture() == sprite->texture()) {
                drawn.insert(name);
            }
        }
    };
    scene.ForEachComponent([&](engine::Component& component) {
        if (!component.isActiveAndEnabled()) {
            return;
        }
        if (const auto* renderer = dynamic_cast<engine::SpriteRenderer*>(&component); renderer != nullptr) {
            note(renderer->sprite, renderer->color);
        } else if (const auto* image = dynamic_cast<engine::UIImage*>(&component); image != nullptr) {
            note(image->sprite, image->color);
        }
    });
    return drawn;
}

TEST(ShippedSpritesTest, TheStartUpDrawsNothingFromTheCardsSheets) {
    // Every sheet a frame shows is a whole picture on a software renderer: through the
    // splash's fade over the home screen and the board, the cards' sheets stay off it.
    testsupport::TempDataFolder store("startup-sheets");
    engine::HeadlessBackend backend;
    engine::Reachability::SetProbe([] { return engine::NetworkReachability::NotReachable; });
    auto scene = std::make_unique<engine::Scene>(&backend);
    GameScene::Build(*scene);
    const std::vector<std::string> watched{"SplashBackdrop", "Home", "BoardFrame", "Screens", "Panels"};
    std::set<std::string> seen;
    for (int frame = 0; frame < 240; ++frame) {
        scene->Frame();
        const std::set<std::string> drawn = SheetsDrawn(*scene, watched);
        EXPECT_FALSE(drawn.contains("Screens") || drawn.contains("Panels")) << "frame " << frame;
        seen.insert(drawn.begin(), drawn.end());
    }
    engine::Reachability::SetProbe({});
    // The frames looked at did hold the splash, the home screen and the board.
    EXPECT_EQ(seen, (std::set<std::string>{"SplashBackdrop", "Home", "BoardFrame"}));
    // The start's sheets, the cards', the overlays' and the chest popup's come once in a while: they are
    // not readied with the small sheets, nor kept once shown.
    for (const char* rare : {"Splash", "Home", "Screens", "Panels", "Chest", "ChestLight"}) {
        const auto sheet = engine::SpriteSheet::Load(rare);
        ASSERT_TRUE(sheet) << rare;
        EXPECT_TRUE(sheet->sprites().front()->texture()->shownRarely()) << rare;
    }
}

}  // namespace
}  // namespace game::testing
