/*
 * The headless backend supplies the length of each frame, the scene adds those up into game time
 * and real time, and the static Time calls read the active scene. Backends are declared before
 * their scenes so that they outlive them.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

using engine::HeadlessBackend;
using engine::Scene;
using engine::Time;

TEST(TimeTest, TheHeadlessClockStepsASixtiethUnlessTold) {
    HeadlessBackend backend;
    Scene scene(&backend);
    scene.RunFrames(60);
    EXPECT_NEAR(scene.time().time, 1.0, 1e-9);
    EXPECT_NEAR(scene.time().realtimeSinceStartup, 1.0, 1e-9);
    EXPECT_EQ(Time::FrameCount(), 60);

    backend.SetStep(0.1);
    scene.Frame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1F);
}

TEST(TimeTest, ALongFrameCountsAsAThirdOfASecond) {
    HeadlessBackend backend;
    Scene scene(&backend);
    // The step is capped before it is added up, so real time also moves by a third of a second,
    // not by 30.
    backend.SetStep(30.0);  // back from the background
    scene.Frame();
    EXPECT_DOUBLE_EQ(scene.time().deltaTime, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(scene.time().unscaledDeltaTime, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(scene.time().time, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(scene.time().realtimeSinceStartup, 1.0 / 3.0);
}

TEST(TimeTest, TimeScaleSlowsGameTimeWhileRealTimeRunsOn) {
    HeadlessBackend backend;
    Scene scene(&backend);
    Time::SetTimeScale(0.0F);
    scene.RunFrames(30);
    EXPECT_EQ(Time::Now(), 0.0F);
    EXPECT_EQ(Time::DeltaTime(), 0.0F);
    EXPECT_NEAR(Time::RealTime(), 0.5F, 1e-5F);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0F / 60.0F, 1e-6F);

    Time::SetTimeScale(0.5F);
    // Sixty more frames are one real second: at half speed they add 0.5 to game time, while real
    // time goes from 0.5 to 1.5.
    scene.RunFrames(60);
    EXPECT_NEAR(Time::Now(), 0.5F, 1e-5F);
    EXPECT_NEAR(Time::RealTime(), 1.5F, 1e-5F);

    Time::SetTimeScale(-2.0F);  // no running backwards
    EXPECT_EQ(Time::TimeScale(), 0.0F);
}

TEST(TimeTest, StaticAccessorsAnswerNeutralValuesWithoutAScene) {
    // Scenes of earlier tests must be gone by now, or the calls below would read their clock.
    ASSERT_EQ(Scene::Active(), nullptr);
    EXPECT_EQ(Time::Now(), 0.0F);
    EXPECT_EQ(Time::TimeScale(), 1.0F);
    Time::SetTimeScale(0.0F);  // ignored, nothing to crash on
    EXPECT_EQ(Time::FrameCount(), 0);
}

}  // namespace
