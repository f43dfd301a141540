// Headless screenshots: the pixels of a captured frame show what the scene holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/ScreenCapture.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

using engine::Color;
using engine::SpritePtr;
using engine::Vector2;
using engine::Vector3;

constexpr Color kBackground = Color::FromHex(0x204060);
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kWhite{1, 1, 1, 1};

// A sprite of one colour, `units` world units wide and tall at the camera's 128 pixels per
// unit on the 720 x 1280 screen.
SpritePtr SolidSprite(Color color, float width = 1.0F, float height = 1.0F) {
    // Sixteen texels per world unit, matching the 16 given to the sprite below: a width of 8 makes
    // a row of 128 texels that still measures 8 units in the world.
    const int w = static_cast<int>(width * 16);
    const int h = static_cast<int>(height * 16);
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) {
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(color.r * 255), static_cast<std::uint8_t>(color.g * 255),
                                 static_cast<std::uint8_t>(color.b * 255), static_cast<std::uint8_t>(color.a * 255)});
    }
    return std::make_shared<engine::Sprite>("solid", engine::Texture::FromPixels(w, h, rgba),
                                            engine::PixelRect{0, 0, w, h}, Vector2{0.5F, 0.5F}, 16.0F);
}

// Left half red, right half blue: shows mirroring and turning.
SpritePtr SplitSprite() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x < 16 ? 255 : 0), 0,
                                     static_cast<std::uint8_t>(x < 16 ? 0 : 255), 255});
        }
    }
    return std::make_shared<engine::Sprite>("split", engine::Texture::FromPixels(32, 16, rgba),
                                            engine::PixelRect{0, 0, 32, 16}, Vector2{0.5F, 0.5F}, 16.0F);
}

// A file of this test's own: ctest runs tests side by side, and others share the machine.
std::filesystem::path OwnTempFile(const std::string& name) {
    // The process id keeps parallel runs apart, and the test's name keeps tests within one process
    // apart. current_test_info() is null outside a running test, so this may be called only from
    // within one.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::path(::testing::TempDir()) /
           ("render-" + std::to_string(getpid()) + "-" + test->name() + "-" + name);
}

// Alpha is not compared. The default tolerance is about 5 steps of 255 in each channel, enough for
// rounding in blending and in the 8-bit file.
bool Near(Color a, Color b, float tolerance = 0.02F) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Every test starts on a fresh 720 x 1280 headless screen with one camera; tests that need another
// size or an empty scene call Build again. A test adds objects, calls Shoot to run one frame and
// read its picture back, then probes single pixels with At, often at places worked out by
// ScreenOf.
class RenderScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override { Build(720, 1280); }
    void TearDown() override {
        for (const auto& file : shots_) {
            std::filesystem::remove(file);
        }
    }

    void Build(int width, int height) {
        // The scene works on a raw pointer to the backend, so the old scene has to go before the
        // assignment below destroys the old backend.
        scene.reset();
        backend = std::make_unique<engine::HeadlessBackend>(width, height);
        scene = std::make_unique<engine::Scene>(backend.get());
        auto* camera = scene->CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
        camera->backgroundColor = kBackground;
    }

    engine::SpriteRenderer* AddSprite(SpritePtr sprite, Vector3 position, int order = 0) {
        auto* renderer = scene->CreateGameObject("sprite")->AddComponent<engine::SpriteRenderer>();
        renderer->sprite = std::move(sprite);
        renderer->sortingOrder = order;
        renderer->transform().SetLocalPosition(position);
        return renderer;
    }

    engine::GameObject* AddCanvas() {
        engine::GameObject* object = scene->CreateGameObject("Canvas");
        object->AddComponent<engine::Canvas>();
        return object;
    }

    // Captures the next frame and loads it back.
    std::shared_ptr<engine::Texture> Shoot(const std::string& name = "shot.png") {
        const std::filesystem::path file = OwnTempFile(name);
        // With any leftover gone, a picture found after the frame must have been written by it.
        // The path is stored before the capture so that TearDown removes the file even when the
        // test stops early.
        std::filesystem::remove(file);
        shots_.push_back(file);
        backend->RequestCapture(file);
        scene->Frame();
        auto shot = engine::Texture::Load(file);
        // ASSERT_TRUE would not compile in a function that returns a value, so this only records
        // the failure; callers assert on the returned pointer before reading pixels.
        EXPECT_TRUE(shot) << "no capture written at " << file;
        return shot;
    }

    // The colour at screen pixel (x, y), origin bottom-left like the engine's screen.
    static Color At(const engine::Texture& shot, float x, float y) {
        // Picture rows count from the top, so y is flipped: on a 1280 px high shot y 0 reads row
        // 1279. Fractions are cut off, not rounded.
        return shot.GetPixel(static_cast<int>(x), shot.height() - 1 - static_cast<int>(y));
    }
    // Screen pixel of a world point on the 720 x 1280 screen (128 px per unit, centred).
    static Vector2 ScreenOf(Vector2 world) { return {360.0F + world.x * 128.0F, 640.0F + world.y * 128.0F}; }

    // Declared before the scene, hence destroyed after it: the scene must not outlive the backend
    // it points to.
    std::unique_ptr<engine::HeadlessBackend> backend;
    std::unique_ptr<engine::Scene> scene;

private:
    std::vector<std::filesystem::path> shots_;
};

TEST_F(RenderScreenshotTest, SpriteLandsAtItsWorldPositionAndNowhereElse) {
    AddSprite(SolidSprite(kRed), {2.0F, 1.0F, 0.0F});
    const auto shot = Shoot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 720);
    EXPECT_EQ(shot->height(), 1280);
    // World (2, 1) is screen (616, 768), and the 128 px square covers x from 552 to 680. The
    // probes at +60 and +70 in x straddle its right edge at +64.
    const Vector2 centre = ScreenOf({2.0F, 1.0F});
    EXPECT_TRUE(Near(At(*shot, centre.x, centre.y), kRed));
    EXPECT_TRUE(Near(At(*shot, centre.x + 60, centre.y - 60), kRed)) << "the sprite is 128 px wide";
    EXPECT_TRUE(Near(At(*shot, centre.x + 70, centre.y), kBackground));
    EXPECT_TRUE(Near(At(*shot, 100, 100), kBackground));
}

TEST_F(RenderScreenshotTest, DrawingOrderDecidesWhichSpriteIsOnTop) {
    struct Case {
        int redOrder;
        int blueOrder;
        Color expected;
    };
    // The higher order is on top whatever the creation order, also among negative values; on a tie
    // the sprite created later wins, which is why 0 and 0 expects blue.
    for (const Case c : {Case{1, 0, kRed}, Case{0, 1, kBlue}, Case{0, 0, kBlue}, Case{-5, -6, kRed}}) {
        Build(720, 1280);
        AddSprite(SolidSprite(kRed), {}, c.redOrder);
        AddSprite(SolidSprite(kBlue), {0.25F, 0.0F, 0.0F}, c.blueOrder);  // created later
        const auto shot = Shoot();
        ASSERT_TRUE(shot);
        // Red spans x -0.5 to 0.5 and blue -0.25 to 0.75, so 0.1 lies in both.
        const Vector2 overlap = ScreenOf({0.1F, 0.0F});
        EXPECT_TRUE(Near(At(*shot, overlap.x, overlap.y), c.expected))
            << "red " << c.redOrder << " blue " << c.blueOrder << ": " << Describe(At(*shot, overlap.x, overlap.y));
    }
}

TEST_F(RenderScreenshotTest, ScreenSpaceUIDrawsOverTheWorld) {
    AddSprite(SolidSprite(kRed), {}, 1000);
    auto* image = AddCanvas()->AddComponent<engine::UIImage>();
    image->size = {50.0F, 50.0F};
    image->color = kBlue;
    const auto shot = Shoot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(At(*shot, 360, 640), kBlue));
    // The image ends 25 px from the centre and the red sprite 64 px from it, so at 40 px only red
    // is left.
    EXPECT_TRUE(Near(At(*shot, 360 + 40, 640), kRed));
}

TEST_F(RenderScreenshotTest, TurningMirroringAndTinting) {
    struct Case {
        const char* what;
        float degrees;
        Vector3 scale;
        Color tint;
        Vector2 probe;  // world offset from the sprite's centre
        Color expected;
    };
    // Unturned, the sprite reaches 1 unit left and right of its centre and half a unit up and
    // down. A quarter turn carries the red point (-0.5, 0) to (0, -0.5) and leaves (-0.8, 0)
    // outside. Doubled, it covers (-1.5, 0.8), which it would miss at its plain size. Tint
    // multiplies: red (1, 0, 0) times green (0, 1, 0) is black. An alpha of 0.5 gives the average
    // of red and background.
    const Case cases[] = {
        {"plain: red on the left", 0, {1, 1, 1}, kWhite, {-0.5F, 0}, kRed},
        {"plain: blue on the right", 0, {1, 1, 1}, kWhite, {0.5F, 0}, kBlue},
        {"mirrored in x", 0, {-1, 1, 1}, kWhite, {-0.5F, 0}, kBlue},
        {"turned a quarter anticlockwise: red below", 90, {1, 1, 1}, kWhite, {0, -0.5F}, kRed},
        {"turned a quarter: nothing left of it", 90, {1, 1, 1}, kWhite, {-0.8F, 0}, kBackground},
        {"scaled up", 0, {2, 2, 1}, kWhite, {-1.5F, 0.8F}, kRed},
        {"tinted green keeps only green", 0, {1, 1, 1}, Color{0, 1, 0, 1}, {-0.5F, 0}, Color{0, 0, 0, 1}},
        {"half transparent",
         0,
         {1, 1, 1},
         Color{1, 1, 1, 0.5F},
         {-0.5F, 0},
         Color{(1.0F + kBackground.r) / 2, kBackground.g / 2, kBackground.b / 2, 1}},
    };
    for (const Case& c : cases) {
        Build(720, 1280);
        // Standing away from the world's origin shows whether turning and scaling happen around
        // the sprite's own centre; around the origin they would carry it off the probes.
        engine::SpriteRenderer* sprite = AddSprite(SplitSprite(), {1.0F, -1.0F, 0.0F});
        sprite->transform().SetLocalRotationZ(c.degrees);
        sprite->transform().SetLocalScale(c.scale);
        sprite->color = c.tint;
        const auto shot = Shoot();
        ASSERT_TRUE(shot);
        const Vector2 probe = ScreenOf(Vector2{1.0F, -1.0F} + c.probe);
        EXPECT_TRUE(Near(At(*shot, probe.x, probe.y), c.expected))
            << c.what << ": " << Describe(At(*shot, probe.x, probe.y));
    }
}

TEST_F(RenderScreenshotTest, WideScreenIsLetterboxedWithDarkBars) {
    Build(1280, 720);
    // Wide enough to reach into the bars if it were not clipped to the game view.
    AddSprite(SolidSprite(kRed, 8.0F, 1.0F), {});
    // The second frame draws the stretched sprite from its kept picture, in the same place.
    for (const char* name : {"first.png", "second.png"}) {
        const auto shot = Shoot(name);
        ASSERT_TRUE(shot);
        // The 9:16 view is 405 px wide, centred: x from 437.5 to 842.5; 72 px per unit.
        EXPECT_TRUE(Near(At(*shot, 640, 360), kRed));
        // One unit is 72 px here, so the sprite reaches only 36 px up.
        EXPECT_TRUE(Near(At(*shot, 640, 360 + 50), kBackground));
        // Unclipped, 8 units would be 576 px and span x 352 to 928. So 430 and 850 lie just past
        // the view's edges where the sprite would show, and 5 and 1275 near the screen's edges.
        for (const float x : {5.0F, 430.0F, 850.0F, 1275.0F}) {
            EXPECT_TRUE(Near(At(*shot, x, 360), Color::Black()))
                << name << ": bar at x " << x << ": " << Describe(At(*shot, x, 360));
        }
    }
}

TEST_F(RenderScreenshotTest, TallScreenHasBarsAboveAndBelow) {
    Build(720, 1600);
    const auto shot = Shoot();
    ASSERT_TRUE(shot);
    // The view keeps 1280 px of the 1600, leaving bars of 160 px: it runs from y 160 to 1440. The
    // probes at 170 and 1430 sit 10 px inside it.
    EXPECT_TRUE(Near(At(*shot, 360, 100), Color::Black()));
    EXPECT_TRUE(Near(At(*shot, 360, 1500), Color::Black()));
    EXPECT_TRUE(Near(At(*shot, 360, 170), kBackground));
    EXPECT_TRUE(Near(At(*shot, 360, 1430), kBackground));
}

TEST_F(RenderScreenshotTest, FilledBarShowsOnlyItsFilledPart) {
    auto* bar = AddCanvas()->AddComponent<engine::UIImage>();
    bar->sprite = SolidSprite(kWhite);
    bar->size = {400.0F, 40.0F};
    bar->fillAmount = 0.5F;
    const auto shot = Shoot();
    ASSERT_TRUE(shot);
    // The 400 px bar spans x 160 to 560 and is filled from the left up to 360, so 210 is white and
    // 410 shows the background.
    EXPECT_TRUE(Near(At(*shot, 360 - 150, 640), kWhite));
    EXPECT_TRUE(Near(At(*shot, 360 + 50, 640), kBackground));
}

TEST_F(RenderScreenshotTest, WorldAndScreenTextLeaveInkWhereTheyStand) {
    auto* label = scene->CreateGameObject("label")->AddComponent<engine::TextLabel>();
    label->text = "HELLO";
    label->fontSize = 0.5F;
    label->color = kWhite;
    label->transform().SetLocalPosition({0.0F, 3.0F, 0.0F});
    engine::GameObject* canvas = AddCanvas();
    auto* text = scene->CreateGameObject("text", &canvas->transform())->AddComponent<engine::UIText>();
    text->text = "WORLD";
    text->fontSize = 60.0F;
    text->size = {600.0F, 100.0F};
    text->color = kRed;
    text->transform().SetLocalPosition({0.0F, -400.0F, 0.0F});
    const auto shot = Shoot();
    ASSERT_TRUE(shot);

    // Counts the sampled pixels near the ink colour in a box. Glyph shapes are not compared: more
    // than 200 hits among the 241 x 81 samples of the label's box show that text stands there, and
    // none 1.5 units lower shows that it has not strayed down.
    auto inkIn = [&](Vector2 centre, float halfWidth, float halfHeight, Color ink) {
        int count = 0;
        for (float y = centre.y - halfHeight; y <= centre.y + halfHeight; y += 1.0F) {
            for (float x = centre.x - halfWidth; x <= centre.x + halfWidth; x += 1.0F) {
                count += Near(At(*shot, x, y), ink, 0.1F) ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(inkIn(ScreenOf({0.0F, 3.0F}), 120, 40, kWhite), 200);
    EXPECT_EQ(inkIn(ScreenOf({0.0F, 1.5F}), 120, 40, kWhite), 0);
    EXPECT_GT(inkIn({360, 640 - 400}, 250, 50, kRed), 200);
}

TEST_F(RenderScreenshotTest, ParticlesDrawWhereTheyLive) {
    auto* object = scene->CreateGameObject("burst");
    object->transform().SetLocalPosition({-2.0F, 2.0F, 0.0F});
    auto* particles = object->AddComponent<engine::ParticleSystem>();
    particles->playOnEnable = false;
    // With no speed, one size and one colour, the three particles lie on top of each other at the
    // object's place. The sprite is white, so the red that is probed can come only from the
    // particle colour.
    particles->speedMin = particles->speedMax = 0.0F;
    particles->sizeMin = particles->sizeMax = 1.0F;
    particles->startColor = particles->endColor = kRed;
    particles->lifetimeMin = particles->lifetimeMax = 10.0F;
    particles->sprite = SolidSprite(kWhite);
    particles->Emit(3);
    const auto shot = Shoot();
    ASSERT_TRUE(shot);
    const Vector2 centre = ScreenOf({-2.0F, 2.0F});
    EXPECT_TRUE(Near(At(*shot, centre.x, centre.y), kRed));
    EXPECT_TRUE(Near(At(*shot, centre.x + 80, centre.y), kBackground));
}

TEST_F(RenderScreenshotTest, StillFramesLookTheSameOnceTheirPicturesAreKept) {
    // From the second still frame on, turned and scaled sprites and particles are drawn
    // from kept pictures; the frame must not change for it.
    engine::SpriteRenderer* turned = AddSprite(SplitSprite(), {-1.0F, 1.0F, 0.0F});
    turned->transform().SetLocalRotationZ(33.0F);
    turned->transform().SetLocalScale({1.7F, -1.3F, 1.0F});
    turned->color = Color{1.0F, 0.8F, 0.6F, 0.9F};
    auto* label = scene->CreateGameObject("label")->AddComponent<engine::TextLabel>();
    label->text = "Kept";
    label->outlineColor = Color{0, 0, 0, 0.7F};
    auto* particles = scene->CreateGameObject("burst")->AddComponent<engine::ParticleSystem>();
    particles->playOnEnable = false;
    // Nothing may move or die between the two shots, as each changed pixel counts as a difference;
    // a life of 100 seconds makes ageing over a few frames negligible.
    particles->speedMin = particles->speedMax = 0.0F;
    particles->lifetimeMin = particles->lifetimeMax = 100.0F;
    particles->sprite = SolidSprite(kWhite);
    particles->Emit(5);

    const auto first = Shoot("still-1.png");
    // The first shot was frame 1, so these are frames 2 and 3 and the next shot is frame 4, when
    // the kept pictures are in use.
    scene->RunFrames(2);
    const auto later = Shoot("still-4.png");
    ASSERT_TRUE(first && later);
    int differing = 0;
    for (int y = 0; y < first->height(); ++y) {
        for (int x = 0; x < first->width(); ++x) {
            differing += Near(first->GetPixel(x, y), later->GetPixel(x, y), 0.02F) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(RenderScreenshotTest, InactiveAndDisabledThingsDoNotDraw) {
    AddSprite(SolidSprite(kRed), {-1.0F, 0.0F, 0.0F})->gameObject().SetActive(false);
    AddSprite(SolidSprite(kRed), {1.0F, 0.0F, 0.0F})->SetEnabled(false);
    const auto shot = Shoot();
    ASSERT_TRUE(shot);
    for (const float x : {-1.0F, 1.0F}) {
        const Vector2 p = ScreenOf({x, 0.0F});
        EXPECT_TRUE(Near(At(*shot, p.x, p.y), kBackground));
    }
}

TEST_F(RenderScreenshotTest, FileTypeFollowsTheNameAndBareNamesGoToTheDataFolder) {
    const std::filesystem::path data = OwnTempFile("data");
    std::filesystem::create_directories(data);
    const std::filesystem::path previous = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(data);
    std::filesystem::remove(data / "Screenshot.jpg");
    engine::ScreenCapture::CaptureScreenshot("Screenshot.jpg");
    scene->Frame();
    // The data path is shared by the whole process. It is put back before the first assertion,
    // because a failed ASSERT returns from the test at once.
    engine::Application::SetPersistentDataPath(previous);

    auto firstBytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(4, '\0');
        in.read(bytes.data(), 4);
        return bytes;
    };
    ASSERT_TRUE(std::filesystem::exists(data / "Screenshot.jpg"));
    // A JPEG file begins with FF D8; a PNG file begins with one non-letter byte and then the
    // letters PNG, hence the offset of 1 further down.
    EXPECT_EQ(firstBytes(data / "Screenshot.jpg").substr(0, 2), "\xFF\xD8");
    ASSERT_TRUE(Shoot("shot.PNG"));
    EXPECT_EQ(firstBytes(OwnTempFile("shot.PNG")).substr(1, 3), "PNG");
    EXPECT_FALSE(std::filesystem::exists(data / "Screenshot.jpg.part"));
    std::filesystem::remove_all(data);
}

}  // namespace
