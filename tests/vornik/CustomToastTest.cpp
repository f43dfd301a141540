// The toast: its width for the message, how long it stays, and one toast at a time.
#include <gtest/gtest.h>

#include <string>

#include "engine/Canvas.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "vornik/CustomToast.h"

namespace {

using vornik::CustomToast;
using vornik::ToastTime;

class ToastTest : public ::testing::Test {
protected:
    ToastTest() {
        auto* canvas = scene.CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
        engine::GameObject* root = scene.CreateGameObject("Toast", &canvas->transform());
        toast = root->AddComponent<CustomToast>();
        toast->content = scene.CreateGameObject("Content", &root->transform());
        toast->toastContent = toast->content->AddComponent<engine::UIImage>();
        toast->MessageText =
            scene.CreateGameObject("Message", &toast->content->transform())->AddComponent<engine::UIText>();
        toast->content->SetActive(false);
        scene.RunFrames(1);  // Start sets the width per letter
    }

    bool Shown() const { return toast->content->activeSelf(); }

    // Frames until the toast goes, stepping 1/60 s.
    int FramesShown() {
        int frames = 0;
        while (Shown() && frames < 10000) {
            scene.RunFrames(1);
            ++frames;
        }
        return frames;
    }

    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
    CustomToast* toast = nullptr;
};

TEST_F(ToastTest, WidthFollowsTheMessageWithinItsBounds) {
    struct Case {
        std::string message;
        float width;
    };
    const Case cases[] = {
        {std::string(9, 'a'), 200.0F},
        {std::string(10, 'a'), 220.0F},
        {std::string(40, 'a'), 700.0F},  // 880 capped
        {"", 200.0F},
        // Counted as the text's 16-bit units: an accented letter is one, an emoji two.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 220.0F},
        {"abcdefgh\xF0\x9F\x98\x80", 220.0F},
    };
    for (const Case& c : cases) {
        toast->ShowToast(c.message);
        EXPECT_FLOAT_EQ(toast->toastContent->size.x, c.width) << c.message;
        EXPECT_FLOAT_EQ(toast->toastContent->size.y, 80.0F);
        EXPECT_EQ(toast->MessageText->text, c.message);
        EXPECT_TRUE(Shown());
    }
}

TEST_F(ToastTest, StaysForItsDurationInRealTimeThenClears) {
    EXPECT_FLOAT_EQ(CustomToast::DurationOf(ToastTime::SHORT), 2.0F);
    EXPECT_FLOAT_EQ(CustomToast::DurationOf(ToastTime::MEDIUM), 3.5F);
    EXPECT_FLOAT_EQ(CustomToast::DurationOf(ToastTime::LONG), 6.0F);
    EXPECT_FLOAT_EQ(CustomToast::DurationOf(static_cast<ToastTime>(3)), 6.0F);
    EXPECT_FLOAT_EQ(CustomToast::DurationOf(static_cast<ToastTime>(-1)), 6.0F);

    engine::Time::SetTimeScale(0.0F);  // a stopped game clock does not hold the toast
    toast->ShowToast("Saved to your gallery", ToastTime::MEDIUM);
    const int frames = FramesShown();
    EXPECT_NEAR(frames, 3.5 * 60, 1);
    EXPECT_EQ(toast->MessageText->text, "");
}

TEST_F(ToastTest, ANewToastReplacesTheOldOneWithItsFullDuration) {
    toast->ShowToast("first", ToastTime::SHORT);
    scene.RunFrames(90);  // 1.5 s of the first one's 2 s
    toast->ShowToast("second", ToastTime::SHORT);
    EXPECT_EQ(toast->MessageText->text, "second");
    scene.RunFrames(60);  // past the first one's end: it must not hide the second
    EXPECT_TRUE(Shown());
    EXPECT_EQ(toast->MessageText->text, "second");
    EXPECT_NEAR(FramesShown() + 60, 2 * 60, 1);
}

TEST_F(ToastTest, InstanceIsTheSceneToast) {
    EXPECT_EQ(CustomToast::Instance(), toast);
    scene.Destroy(&toast->gameObject());
    scene.RunFrames(1);
    EXPECT_EQ(CustomToast::Instance(), nullptr);
}

}  // namespace
