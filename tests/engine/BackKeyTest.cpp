// The back key reaches the game for exactly the frame it went down in.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

// Reads the key once in each Update, so seen gets one entry per frame.
class BackKeyRecorder : public engine::Component {
public:
    std::vector<bool> seen;
    void Update() override { seen.push_back(engine::Input::GetBackKeyDown()); }
};

TEST(BackKeyTest, DownForOneFrameEachPressInTheOrderQueued) {
    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
    auto* recorder = scene.CreateGameObject("Recorder")->AddComponent<BackKeyRecorder>();
    scene.RunFrames(1);
    // Queued between frames, so the next frame reads true. The one after it reads false although
    // no release was sent, which gives the expected false, true, false, true.
    backend.InjectBackKey();
    scene.RunFrames(2);
    backend.InjectBackKey();
    scene.RunFrames(1);
    EXPECT_EQ(recorder->seen, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
