// The whole game scene on the headless back end, for tests and benchmarks alike: a data
// folder of its own with fresh stores, a seeded random source, and helpers that play it with
// the pointer in world units. When the constructor returns, the start-up flow has begun play
// (board and three pieces), deciding as if offline, the home screen has
// gone and the pieces' appear animation has finished, so they can be dragged.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/scene/GameScene.h"
#include "tests/support/TempDataFolder.h"

namespace game {
class GameBoard;
class GridCell;
class Pattern;
}  // namespace game

namespace testsupport {

class GameSceneHarness {
public:
    using Shape = std::vector<std::pair<int, int>>;
    static constexpr int kAppearFrames = 20;  // the appear animation is 0.25 s

    struct Options {
        std::uint32_t seed = 3;
        std::optional<std::string> levelText;  // in place of the shipped level file
        std::string label = "scene";           // names the data folder
        engine::Backend* drawOn = nullptr;     // the back end to run on; the headless one when null
    };

    GameSceneHarness() : GameSceneHarness(Options{}) {}
    explicit GameSceneHarness(Options options);
    ~GameSceneHarness();
    GameSceneHarness(const GameSceneHarness&) = delete;
    GameSceneHarness& operator=(const GameSceneHarness&) = delete;

    void Frames(int count) { scene->RunFrames(count); }
    // Until play has begun, the home screen has gone and the splash has faded.
    void WaitForPlay();
    // The pointer's screen pixel over a world point.
    static engine::Vector2 Screen(engine::Vector2 world);

    // Each pointer event gets a frame of its own, as a finger makes them.
    void MouseDown(engine::Vector2 world);
    void MouseMove(engine::Vector2 world);
    void MouseUp(engine::Vector2 world);
    void TouchDown(int finger, engine::Vector2 world);
    void TouchMove(int finger, engine::Vector2 world);
    void TouchUp(int finger, engine::Vector2 world);
    void PointerDown(engine::Vector2 world, bool withTouch);
    void PointerMove(engine::Vector2 world, bool withTouch);
    void PointerUp(engine::Vector2 world, bool withTouch);

    // Until no piece flies and no drop is being resolved for a few frames running (a landed
    // piece waits a moment before it hands over to drop resolution), or the frames run out.
    void Settle(int maxFrames = 600);

    game::Pattern* PieceInSlot(int slot) const;
    game::GridCell* BoardCell(int x, int y) const;

    // Takes every waiting piece away and puts pieces of the given shapes into slots 0, 1, ...
    std::vector<game::Pattern*> ReplacePieces(const std::vector<Shape>& shapes);

    // Drags the piece of an ordinary slot so that its anchor ends over board cell (x, y), with
    // the mouse or with finger 0, and lets the move settle. False, with the reason, when no
    // such drag can be planned.
    bool Drag(int slot, int x, int y, bool withTouch, std::string* error);

    // Where pointer events go: the back end the scene runs on.
    engine::EventQueue& events() { return *events_; }

    // Declared in this order so that the scene ends first and the stores close last.
    TempDataFolder data;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Scene> scene;
    game::GameScene::Objects objects;
    game::GameBoard* board = nullptr;

private:
    engine::EventQueue* events_ = nullptr;
};

}  // namespace testsupport
