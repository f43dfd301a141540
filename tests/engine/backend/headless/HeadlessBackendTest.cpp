/*
 * Checks how injected events reach a scene frame by frame. Events wait in the backend until the
 * scene runs a frame, and the results are read from the static Input state, from a component's
 * callback or from the scene itself. A press and its release are spread over separate frames,
 * while moves and pauses can share one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

using engine::HeadlessBackend;
using engine::Input;
using engine::Scene;
using engine::TouchPhase;

// The three button flags are compared as one value, so a frame with an unexpected extra flag fails
// too.
struct MouseState {
    bool down;
    bool held;
    bool up;
    bool operator==(const MouseState&) const = default;
};

// Reads what the last frame left in Input, so it must be called after the frame it is meant to
// describe.
MouseState Mouse() { return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)}; }

TEST(HeadlessBackendTest, APressAndReleaseQueuedTogetherArriveInSeparateFrames) {
    HeadlessBackend backend;
    Scene scene(&backend);
    backend.InjectMouseDown({10, 20});
    backend.InjectMouseMove({30, 40});
    backend.InjectMouseUp({50, 60});

    scene.Frame();
    EXPECT_EQ(Mouse(), (MouseState{true, true, false}));
    EXPECT_EQ(Input::mousePosition(), (engine::Vector2{30, 40}));  // a move rides with the press
    scene.Frame();
    EXPECT_EQ(Mouse(), (MouseState{false, false, true}));
    EXPECT_EQ(Input::mousePosition(), (engine::Vector2{50, 60}));
    scene.Frame();
    EXPECT_EQ(Mouse(), (MouseState{false, false, false}));
}

TEST(HeadlessBackendTest, ATouchGoesThroughItsPhasesOneFrameEach) {
    HeadlessBackend backend;
    Scene scene(&backend);
    backend.InjectTouchDown(0, {1, 1});
    backend.InjectTouchUp(0, {2, 2});
    backend.InjectTouchDown(0, {3, 3});
    backend.InjectTouchUp(0, {4, 4}, true);

    std::vector<TouchPhase> phases;
    // Four frames for the four queued events and a fifth with no touch left. A frame without a
    // touch adds nothing to the list.
    for (int frame = 0; frame < 5; ++frame) {
        scene.Frame();
        if (Input::touchCount() == 1) {
            phases.push_back(Input::GetTouch(0).phase);
        }
    }
    EXPECT_EQ(phases,
              (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Canceled}));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(3).phase, TouchPhase::Began);  // out of range reads an idle touch
}

class PauseListener : public engine::Component {
public:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

TEST(HeadlessBackendTest, PauseAndQuitReachTheScene) {
    HeadlessBackend backend;
    Scene scene(&backend);
    auto* listener = scene.CreateGameObject("l")->AddComponent<PauseListener>();
    backend.InjectPause(true);
    backend.InjectPause(false);
    scene.Frame();
    // Both changes arrive in one frame and in order; they are not merged into the final state.
    EXPECT_EQ(listener->calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(scene.QuitRequested());
    backend.InjectQuit();
    scene.Frame();
    EXPECT_TRUE(scene.QuitRequested());
}

}  // namespace
