// The orthographic camera: game view, letterboxing and screen <-> world conversions at the
// window sizes phones and desktops give us.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

using engine::Camera;
using engine::Vector3;

// The view is in window pixels. pixelsPerUnit is its height divided by the 10 world units it
// shows.
struct WindowCase {
    int width;
    int height;
    engine::ViewRect view;
    float pixelsPerUnit;
};

// gtest finds this by argument-dependent lookup and uses it to describe a failing case, instead of
// dumping its raw bytes.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << "a " << c.width << " x " << c.height << " window"; }

class CameraTest : public ::testing::TestWithParam<WindowCase> {
protected:
    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
};

// Compares with an absolute tolerance, for pixels and world units alike, because the conversions
// round in float.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3F);
    EXPECT_NEAR(actual.y, expected.y, 1e-3F);
    EXPECT_NEAR(actual.z, expected.z, 1e-3F);
}

// The tighter side sets the size and the rest is split evenly. At 1280 x 720 the height limits:
// 720 * 9 / 16 = 405 wide, with (1280 - 405) / 2 = 437.5 on each side. At 720 x 1600 the width
// limits, leaving 160 above and below.
TEST_P(CameraTest, GameViewIsTheLargestCentred9By16Rectangle) {
    const WindowCase c = GetParam();
    const engine::ViewRect view = Camera::GameView(c.width, c.height);
    EXPECT_FLOAT_EQ(view.x, c.view.x);
    EXPECT_FLOAT_EQ(view.y, c.view.y);
    EXPECT_FLOAT_EQ(view.w, c.view.w);
    EXPECT_FLOAT_EQ(view.h, c.view.h);
}

TEST_P(CameraTest, ConvertsBetweenScreenAndWorld) {
    const WindowCase c = GetParam();
    backend.SetScreenSize(c.width, c.height);
    auto* camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), c.pixelsPerUnit);

    const float centreX = c.view.x + c.view.w / 2;
    const float centreY = c.view.y + c.view.h / 2;
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {centreX, centreY, 0});
    // The view is 10 units tall, 5.625 wide: its corners.
    ExpectNear(camera->WorldToScreenPoint({2.8125F, 5, 0}), {c.view.x + c.view.w, c.view.y + c.view.h, 0});
    // The view's origin corner is the world's lower left, so y grows upwards on the screen too. z
    // passes straight through, 7 in and 7 out.
    ExpectNear(camera->ScreenToWorldPoint({c.view.x, c.view.y, 7}), {-2.8125F, -5, 7});

    // Moving the camera moves the world the other way; conversions stay inverse.
    camera->transform().SetLocalPosition({1, -2, -10});
    // The point under the camera lands in the view's centre, and the camera's own z of -10 does
    // not show in the result.
    ExpectNear(camera->WorldToScreenPoint({1, -2, 0}), {centreX, centreY, 0});
    const Vector3 screen{c.view.x + 13, c.view.y + 250, 0};
    ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)), screen);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, CameraTest,
                         ::testing::Values(WindowCase{720, 1280, {0, 0, 720, 1280}, 128},
                                           WindowCase{1080, 1920, {0, 0, 1080, 1920}, 192},
                                           WindowCase{1280, 720, {437.5F, 0, 405, 720}, 72},
                                           WindowCase{720, 1600, {0, 160, 720, 1280}, 128}),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // and each must be unique, hence 720x1280.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(CameraMainTest, IsTheFirstActiveCamera) {
    engine::Scene scene;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = scene.CreateGameObject("first")->AddComponent<Camera>();
    auto* second = scene.CreateGameObject("second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    // main() is looked up afresh: once the first is inactive, the next camera takes over.
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
}

TEST(CameraMainTest, OrthographicSizeSetsTheZoom) {
    engine::HeadlessBackend backend;
    engine::Scene scene(&backend);
    auto* camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
    // The size is half the view's height, so 10 shows 20 units. No window size is set here, so the
    // backend's default 720 x 1280 applies, and 1280 / 20 = 64.
    camera->orthographicSize = 10.0F;
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 64.0F);
    ExpectNear(camera->ScreenToWorldPoint({720, 1280, 0}), {5.625F, 10, 0});
}

}  // namespace
