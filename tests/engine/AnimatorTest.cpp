#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Animator.h"
#include "engine/Debug.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/UIImage.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Animator;
using engine::GameObject;
using engine::HeadlessBackend;
using engine::Scene;

// Steps of 1/8 s add up exactly, so event times on the clip's grid are hit without
// rounding doubts.
constexpr double kStep = 0.125;

AnimationClip Clip(const std::string& name, float length, bool loop) {
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    return clip;
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : scene(&backend) { backend.SetStep(kStep); }

    // An animator whose events only count how often they fired.
    Animator* MakeAnimator(GameObject* object = nullptr) {
        object = object != nullptr ? object : scene.CreateGameObject("animated");
        Animator* animator = object->AddComponent<Animator>();
        for (const char* name : {"atStart", "middle", "atEnd", "other"}) {
            animator->BindEvent(name, [this, name] { ++fired[name]; });
        }
        return animator;
    }

    HeadlessBackend backend;
    Scene scene;
    std::map<std::string, int> fired;
};

TEST(AnimationCurveTest, LinearBetweenKeysAndHeldOutside) {
    AnimationCurve curve;
    curve.keys = {{0.0F, 0.0F}, {0.5F, 1.0F}, {1.0F, 0.5F}};
    const struct {
        float time;
        float value;
    } cases[] = {{-1.0F, 0.0F}, {0.0F, 0.0F}, {0.25F, 0.5F}, {0.5F, 1.0F}, {0.75F, 0.75F}, {2.0F, 0.5F}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << c.time;
    }
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(0.3F), 0.0F);
}

TEST_F(AnimatorTest, CurvesMoveScaleAndFadeTheObjectAndItsChildren) {
    GameObject* root = scene.CreateGameObject("piece");
    GameObject* container = scene.CreateGameObject("cellContainer", &root->transform());
    GameObject* cell = scene.CreateGameObject("Cell", &container->transform());
    auto* sprite = cell->AddComponent<engine::SpriteRenderer>();
    auto* label = root->AddComponent<engine::TextLabel>();
    auto* image = root->AddComponent<engine::UIImage>();

    AnimationClip clip = Clip("Appear", 1.0F, false);
    clip.curves = {{"", AnimatedProperty::PositionY, {{0, 0}, {1, 2}}},
                   {"cellContainer", AnimatedProperty::ScaleX, {{0, 0}, {1, 1}}},
                   {"cellContainer", AnimatedProperty::ScaleY, {{0, 0}, {1, 0.5F}}},
                   {"cellContainer/Cell", AnimatedProperty::Alpha, {{0, 1}, {1, 0}}},
                   {"", AnimatedProperty::Alpha, {{0, 0}, {1, 1}}},
                   {"missing/child", AnimatedProperty::ScaleX, {{0, 3}}}};
    Animator* animator = MakeAnimator(root);
    animator->AddState("Appear", clip);
    animator->SetDefaultState("Appear");

    scene.RunFrames(4);  // t = 0.5
    EXPECT_FLOAT_EQ(root->transform().localPosition().y, 1.0F);
    EXPECT_FLOAT_EQ(container->transform().localScale().x, 0.5F);
    EXPECT_FLOAT_EQ(container->transform().localScale().y, 0.25F);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5F);
    EXPECT_FLOAT_EQ(label->color.a, 0.5F);
    EXPECT_FLOAT_EQ(image->color.a, 0.5F);

    scene.RunFrames(10);  // held at the end
    EXPECT_FLOAT_EQ(container->transform().localScale().x, 1.0F);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0F);
    EXPECT_FLOAT_EQ(animator->stateTime(), 1.0F);
}

TEST_F(AnimatorTest, EventsAtStartAndAtTheVeryEndFireExactlyOnce) {
    AnimationClip clip = Clip("Appear", 0.5F, false);
    clip.events = {{0.0F, "atStart"}, {0.25F, "middle"}, {0.5F, "atEnd"}};
    Animator* animator = MakeAnimator();
    animator->AddState("Appear", clip);

    scene.Frame();  // [0, 0.125]: the event at 0 fires on the first advance
    EXPECT_EQ(fired, (std::map<std::string, int>{{"atStart", 1}}));
    scene.Frame();  // (0.125, 0.25]
    EXPECT_EQ(fired["middle"], 1);
    scene.RunFrames(2);  // reaches 0.5 exactly
    EXPECT_EQ(fired["atEnd"], 1);
    scene.RunFrames(20);
    EXPECT_EQ(fired, (std::map<std::string, int>{{"atStart", 1}, {"middle", 1}, {"atEnd", 1}}));
}

TEST_F(AnimatorTest, EndEventFiresOnceWhenAFrameOvershootsTheEnd) {
    backend.SetStep(1.0 / 60.0);  // 0.1 s is not a whole number of these frames
    AnimationClip clip = Clip("Pop", 0.1F, false);
    clip.events = {{0.1F, "atEnd"}};
    MakeAnimator()->AddState("Pop", clip);

    scene.RunFrames(5);
    EXPECT_EQ(fired["atEnd"], 0);
    scene.RunFrames(30);
    EXPECT_EQ(fired["atEnd"], 1);
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsOncePerLap) {
    AnimationClip clip = Clip("Pulse", 0.5F, true);  // four frames a lap
    clip.events = {{0.0F, "atStart"}, {0.25F, "middle"}, {0.5F, "atEnd"}};
    Animator* animator = MakeAnimator();
    animator->AddState("Pulse", clip);

    scene.RunFrames(8);  // two whole laps; the third lap's start is not reached yet
    EXPECT_EQ(fired, (std::map<std::string, int>{{"atStart", 2}, {"middle", 2}, {"atEnd", 2}}));
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0F);
    scene.Frame();
    EXPECT_EQ(fired["atStart"], 3);

    // A frame longer than a lap still fires every lap it covers.
    backend.SetStep(0.3);
    animator->Play("Pulse");
    fired.clear();
    scene.RunFrames(4);  // 1.2 s: laps start at 0, 0.5 and 1.0
    EXPECT_EQ(fired, (std::map<std::string, int>{{"atStart", 3}, {"middle", 2}, {"atEnd", 2}}));
}

TEST_F(AnimatorTest, TriggersMoveBetweenStatesAndExitTransitionsFollowClipEnds) {
    Animator* animator = MakeAnimator();
    animator->AddState("Idle", Clip("Idle", 1.0F, true));
    AnimationClip start = Clip("Start", 0.25F, false);
    start.events = {{0.25F, "atEnd"}};
    animator->AddState("Start", start);
    animator->AddState("Shown", Clip("Shown", 1.0F, true));
    animator->AddTransition("Idle", "Start", "Start");
    animator->AddExitTransition("Start", "Shown");
    animator->AddTransition("", "Idle", "Idle");  // from any state

    scene.Frame();
    EXPECT_EQ(animator->currentState(), "Idle");

    animator->SetTrigger("Start");
    scene.Frame();  // Start: 0.125
    EXPECT_EQ(animator->currentState(), "Start");
    scene.Frame();  // Start reaches its end: its last event fires, then Shown
    EXPECT_EQ(fired["atEnd"], 1);
    EXPECT_EQ(animator->currentState(), "Shown");

    animator->SetTrigger("Start");  // no transition from Shown: waits, unused
    scene.Frame();
    EXPECT_EQ(animator->currentState(), "Shown");
    animator->SetTrigger("Idle");
    scene.Frame();
    EXPECT_EQ(animator->currentState(), "Idle");
    scene.Frame();  // the waiting trigger is taken now that Idle can use it
    EXPECT_EQ(animator->currentState(), "Start");

    animator->Play("Idle");
    animator->SetTrigger("Start");
    animator->ResetTrigger("Start");
    scene.Frame();
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, ReEnablingRestartsTheDefaultStateAndDropsTriggers) {
    Animator* animator = MakeAnimator();
    animator->AddState("Idle", Clip("Idle", 1.0F, true));
    animator->AddState("Open", Clip("Open", 1.0F, true));
    animator->AddTransition("Idle", "Open", "Open");
    animator->SetTrigger("Open");
    scene.RunFrames(3);
    EXPECT_EQ(animator->currentState(), "Open");

    animator->gameObject().SetActive(false);
    animator->SetTrigger("Open");  // ignored while hidden
    animator->gameObject().SetActive(true);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0F);
    scene.Frame();
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileGameTimeIsStopped) {
    Animator* scaled = MakeAnimator();
    Animator* unscaled = MakeAnimator();
    unscaled->useUnscaledTime = true;
    unscaled->speed = 2.0F;
    for (Animator* a : {scaled, unscaled}) {
        a->AddState("Run", Clip("Run", 10.0F, false));
    }
    scene.time().timeScale = 0.0;
    scene.RunFrames(2);
    EXPECT_FLOAT_EQ(scaled->stateTime(), 0.0F);
    EXPECT_FLOAT_EQ(unscaled->stateTime(), 0.5F);
}

TEST_F(AnimatorTest, HandlerMayDestroyTheAnimatorOrItsObject) {
    // The piece's appear animation ends by destroying its own Animator.
    backend.SetStep(0.1);  // frames overshoot the end
    AnimationClip clip = Clip("Appear", 0.25F, false);
    clip.curves = {{"", AnimatedProperty::ScaleX, {{0.0F, 0.0F}, {0.15F, 1.2F}, {0.25F, 1.0F}}}};
    clip.events = {{0.25F, "atEnd"}, {0.25F, "other"}};
    Animator* animator = MakeAnimator();
    animator->AddState("Appear", clip);
    animator->AddState("Next", Clip("Next", 1.0F, false));
    animator->AddExitTransition("Appear", "Next");
    animator->BindEvent("atEnd", [&] {
        ++fired["atEnd"];
        scene.Destroy(animator);
    });
    GameObject* object = &animator->gameObject();
    scene.RunFrames(4);
    EXPECT_EQ(fired["atEnd"], 1);
    EXPECT_EQ(fired["other"], 0);  // nothing runs on a destroyed animator
    EXPECT_EQ(object->GetComponent<Animator>(), nullptr);
    EXPECT_FLOAT_EQ(object->transform().localScale().x, 1.0F);  // its last keyframe stays

    Animator* doomed = MakeAnimator();
    doomed->AddState("Appear", clip);
    doomed->BindEvent("atEnd", [&] { scene.Destroy(&doomed->gameObject()); });
    const engine::ObjectHandle handle = doomed->gameObject().handle();
    scene.RunFrames(4);
    EXPECT_EQ(scene.Resolve(handle), nullptr);
    EXPECT_EQ(fired["other"], 0);
}

TEST_F(AnimatorTest, HandlerMayDeactivateOrSwitchState) {
    AnimationClip clip = Clip("A", 0.25F, false);
    clip.events = {{0.125F, "atStart"}, {0.125F, "other"}};
    Animator* animator = MakeAnimator();
    animator->AddState("A", clip);
    animator->AddState("B", Clip("B", 1.0F, true));
    animator->BindEvent("atStart", [&] { animator->Play("B"); });
    scene.Frame();
    EXPECT_EQ(animator->currentState(), "B");
    EXPECT_EQ(fired["other"], 0);  // the rest of A's walk was dropped

    Animator* hides = MakeAnimator();
    hides->AddState("A", clip);
    hides->BindEvent("atStart", [&] { hides->gameObject().SetActive(false); });
    scene.Frame();
    EXPECT_FALSE(hides->gameObject().activeSelf());
    EXPECT_EQ(fired["other"], 0);
}

TEST_F(AnimatorTest, UnboundEventWarnsOnceAndDoesNothingElse) {
    AnimationClip clip = Clip("Loop", 0.25F, true);
    clip.events = {{0.0F, "NobodyListens"}, {0.125F, "middle"}};
    MakeAnimator()->AddState("Loop", clip);

    ::testing::internal::CaptureStderr();
    scene.RunFrames(8);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fired["middle"], 4);
    if (engine::Debug::Enabled()) {
        const auto first = log.find("NobodyListens");
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(log.find("NobodyListens", first + 1), std::string::npos) << log;
    }
}

}  // namespace
