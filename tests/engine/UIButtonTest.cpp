// Screen-space UI: where elements sit on the canvas, and how presses reach buttons.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/Scene.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

using engine::Canvas;
using engine::GameObject;
using engine::UIButton;
using engine::Vector2;

// Compares each axis on its own to within a thousandth, since positions pass through float scales
// and offsets and need not come back bit for bit.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3F);
    EXPECT_NEAR(actual.y, expected.y, 1e-3F);
}

// Each test gets a fresh scene holding one canvas of order 0. Buttons are placed in reference
// pixels of a 720 x 1280 canvas and driven with injected input, which only takes effect when the
// scene runs frames.
class UITest : public ::testing::Test {
protected:
    UITest() { canvas = MakeCanvas(0); }
    // The platform is static state shared by the whole process, and Tap picks mouse or touch by
    // it. Putting it back here keeps a test that switched to Android from changing the input path
    // of the tests after it.
    ~UITest() override { engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer); }

    Canvas* MakeCanvas(int order) {
        auto* c = scene.CreateGameObject("Canvas")->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }

    // A 200 x 100 button at a reference position, counting its clicks.
    UIButton* MakeButton(Vector2 reference, int* clicks, Canvas* on = nullptr) {
        // Without a canvas of its own the button goes under the fixture's. It becomes the last
        // sibling there, so it draws over what the test made earlier.
        GameObject* object = scene.CreateGameObject("Button", &(on != nullptr ? on : canvas)->transform());
        // With the default anchor a local position counts from the canvas middle, (360, 640). A
        // reference position of (400, 640) therefore becomes the local offset (40, 0).
        object->transform().SetLocalPosition({reference.x - 360.0F, reference.y - 640.0F, 0.0F});
        auto* image = object->AddComponent<engine::UIImage>();
        image->size = {200, 100};
        auto* button = object->AddComponent<UIButton>();
        button->size = {200, 100};
        button->targetImage = image;
        // The listener keeps the pointer, not the count, so the caller's counter must live as long
        // as the button can still be clicked.
        button->AddListener([clicks] { ++*clicks; });
        return button;
    }

    // Press and release, one frame each, at screen pixels.
    void Tap(Vector2 down, Vector2 up) {
        // Both events are queued before any frame runs. The backend hands out the press and the
        // release in separate frames, so two frames are needed to finish the tap; with one, the
        // button would still be held.
        if (engine::Application::IsMobilePlatform()) {
            backend.InjectTouchDown(0, down);
            backend.InjectTouchUp(0, up);
        } else {
            backend.InjectMouseDown(down);
            backend.InjectMouseUp(up);
        }
        scene.RunFrames(2);
    }

    // The scene is built from a pointer to the backend, so the backend is declared first: it is
    // constructed before the scene and destroyed after it.
    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
    Canvas* canvas = nullptr;
};

TEST_F(UITest, ElementsSitByAnchorPivotParentAndScale) {
    GameObject* panel = scene.CreateGameObject("Panel", &canvas->transform());
    panel->transform().SetLocalPosition({100, 200, 0});
    panel->transform().SetLocalScale({2, 2, 1});
    auto* element = scene.CreateGameObject("Child", &panel->transform())->AddComponent<engine::UIImage>();
    element->transform().SetLocalPosition({10, 0, 0});  // 20 reference pixels through the panel's scale
    element->size = {50, 30};
    // The panel's scale applies to the size as well as the offset: 50 x 30 doubles to 100 x 60,
    // and the centre lies 100 + 2 * 10 = 120 right of the canvas middle.
    ExpectNear(element->ReferenceSize(), {100, 60});
    ExpectNear(element->ReferenceCenter(), {360 + 120, 640 + 200});

    element->anchor = {0, 1};  // top-left corner of the canvas
    element->pivot = {0, 1};   // the element hangs from its top-left corner
    // The anchor moves the origin to (0, 1280), so the offset (120, 200) puts the pivot at (120,
    // 1480). From a top-left pivot the centre is half the scaled size away, 50 to the right and 30
    // down.
    ExpectNear(element->ReferenceCenter(), {120 + 50, 1280 + 200 - 30});
    // The element spans x 120 to 220 and y 1420 to 1480, so this point is one pixel inside the
    // left and bottom edges, and the next is one pixel outside the left.
    EXPECT_TRUE(element->ContainsReferencePoint({121, 1480 - 59}));
    EXPECT_FALSE(element->ContainsReferencePoint({119, 1470}));
    EXPECT_EQ(element->canvas(), canvas);
}

TEST_F(UITest, CanvasScalesReferencePixelsToTheLetterboxedView) {
    struct Case {
        int width;
        int height;
        float scale;
        Vector2 origin;  // screen pixel of the reference origin
    };
    // The scale is the smaller of width / 720 and height / 1280, and the space left over is split
    // evenly. At 1280 x 720 that is 0.5625, making the view 405 pixels wide and leaving (1280 -
    // 405) / 2 = 437.5 on each side.
    for (const Case c : {Case{720, 1280, 1.0F, {0, 0}}, Case{1080, 1920, 1.5F, {0, 0}},
                         Case{1280, 720, 0.5625F, {437.5F, 0}}, Case{720, 1600, 1.0F, {0, 160}}}) {
        // No frame runs between the resize and the checks, so the canvas has to answer from the
        // current screen size, not from one remembered at the last frame.
        backend.SetScreenSize(c.width, c.height);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale) << c.width << "x" << c.height;
        ExpectNear(canvas->ReferenceToScreen({0, 0}), c.origin);
        ExpectNear(canvas->ReferenceToScreen({720, 1280}), {c.origin.x + 720 * c.scale, c.origin.y + 1280 * c.scale});
        ExpectNear(canvas->ScreenToReference(canvas->ReferenceToScreen({33, 44})), {33, 44});
    }
}

TEST_F(UITest, PressAndReleaseInsideClickOnceByMouseOrTouch) {
    for (const auto platform : {engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::Android}) {
        engine::Application::SetPlatform(platform);
        int clicks = 0;
        UIButton* button = MakeButton({360, 640}, &clicks);
        scene.RunFrames(1);
        // The button covers x 260 to 460 and y 590 to 690. The release is away from the press but
        // still inside, so a small slide counts as a click.
        Tap({360, 640}, {400, 660});
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(button->pressed());
        // The button stays in the scene while its counter dies with this pass of the loop.
        // Switching it off leaves the next pass with only its own button to press.
        button->gameObject().SetActive(false);
    }
}

TEST_F(UITest, NoClickWhenReleasedOutsideOrNotInteractable) {
    int clicks = 0;
    UIButton* button = MakeButton({360, 640}, &clicks);
    // The press and the release are injected a frame apart here, instead of through Tap, so that
    // the held state can be checked in between.
    backend.InjectMouseDown({360, 640});
    scene.RunFrames(1);
    EXPECT_TRUE(button->pressed());
    // The button's top edge is at 690, so this release is well clear of it.
    backend.InjectMouseUp({360, 900});
    scene.RunFrames(1);
    EXPECT_EQ(clicks, 0);

    button->interactable = false;
    Tap({360, 640}, {360, 640});
    EXPECT_EQ(clicks, 0);
    button->Click();
    EXPECT_EQ(clicks, 0) << "a direct click obeys the flag too";
    button->interactable = true;
    button->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, TheTopmostElementTakesThePress) {
    int lower = 0;
    int upper = 0;
    MakeButton({360, 640}, &lower);
    // The two buttons overlap from x 300 to 460. The tap at 380 is inside both, so only the
    // drawing order can decide between them.
    MakeButton({400, 640}, &upper);  // a later sibling draws over the first
    Tap({380, 640}, {380, 640});
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);

    // Across canvases the order decides, not who was made last.
    int onTop = 0;
    MakeButton({380, 640}, &onTop, MakeCanvas(5));
    int below = 0;
    // This canvas is made last but has the lowest order, so going by creation order would wrongly
    // give it the press.
    MakeButton({380, 640}, &below, MakeCanvas(-1));
    Tap({380, 640}, {380, 640});
    EXPECT_EQ(onTop, 1);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(upper, 1) << "the first canvas lies under the one of order 5";
}

TEST_F(UITest, LabelsBelongToTheirButtonButCoversBlock) {
    int clicks = 0;
    UIButton* button = MakeButton({360, 640}, &clicks);
    auto* label = scene.CreateGameObject("Label", &button->transform())->AddComponent<engine::UIText>();
    label->text = "PLAY";
    // The label is smaller than the button and centred on it, so the tap lands on the label first
    // and has to find its way up to the parent.
    label->size = {150, 60};
    Tap({360, 640}, {360, 640});
    EXPECT_EQ(clicks, 1) << "the label passes its press to the button";

    // The cover is a sibling of the button, not a child. Having no button above it to pass the
    // press to, it swallows it.
    auto* cover = scene.CreateGameObject("Cover", &canvas->transform())->AddComponent<engine::UIImage>();
    cover->size = {720, 1280};
    Tap({360, 640}, {360, 640});
    EXPECT_EQ(clicks, 1) << "a full-screen image over the button takes the press";
    cover->raycastTarget = false;
    Tap({360, 640}, {360, 640});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UITest, ButtonTintsItsImageWhilePressedAndDimsWhenNotInteractable) {
    int clicks = 0;
    UIButton* button = MakeButton({360, 640}, &clicks);
    const engine::UIImage* image = button->targetImage;
    backend.InjectMouseDown({360, 640});
    scene.RunFrames(1);
    // Only the direction of the change is checked, here and for the dimming below, so the exact
    // tints can be adjusted without breaking the test.
    EXPECT_LT(image->tint().r, 1.0F);
    backend.InjectMouseUp({360, 640});
    scene.RunFrames(1);
    EXPECT_FLOAT_EQ(image->tint().r, 1.0F);
    button->interactable = false;
    scene.RunFrames(1);
    EXPECT_LT(image->tint().a, 1.0F);
}

TEST_F(UITest, AHandlerMayDestroyItsButton) {
    int clicks = 0;
    UIButton* button = MakeButton({360, 640}, &clicks);
    // This listener is the second of three, so the button is destroyed while its own list is being
    // called. The third must still run, which gives 1 + 10 = 11.
    button->AddListener([this, button] { scene.Destroy(&button->gameObject()); });
    button->AddListener([&clicks] { clicks += 10; });
    Tap({360, 640}, {360, 640});
    EXPECT_EQ(clicks, 11);
    // Runs the scene on without the button, so anything still holding on to it after the
    // destruction gets a chance to show.
    scene.RunFrames(2);
}

}  // namespace
