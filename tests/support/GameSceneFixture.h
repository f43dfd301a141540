// A GoogleTest fixture over the game-scene harness: every test gets the whole scene, built
// fresh, with the harness's members under the names the scene tests use.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What scene tests reach through the fixture's members.
#include "app/PieceDrag.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "game/board/Cell.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/Plateform.h"
#include "game/board/SpawnPoint.h"
#include "game/model/Model.h"
#include "tests/support/GameSceneHarness.h"

namespace testsupport {

// GoogleTest makes a new fixture object for each test, and with it a new harness. The methods only
// forward to that harness, so behaviour belongs there, and a test can mix these calls with direct
// access to the members below.
class GameSceneFixture : public ::testing::Test {
public:
    using Shape = GameSceneHarness::Shape;

protected:
    static constexpr int kAppearFrames = GameSceneHarness::kAppearFrames;

    void Frames(int count) { game_.Frames(count); }
    static engine::Vector2 Screen(engine::Vector2 world) { return GameSceneHarness::Screen(world); }
    void MouseDown(engine::Vector2 world) { game_.MouseDown(world); }
    void MouseMove(engine::Vector2 world) { game_.MouseMove(world); }
    void MouseUp(engine::Vector2 world) { game_.MouseUp(world); }
    void TouchDown(int finger, engine::Vector2 world) { game_.TouchDown(finger, world); }
    void TouchMove(int finger, engine::Vector2 world) { game_.TouchMove(finger, world); }
    void TouchUp(int finger, engine::Vector2 world) { game_.TouchUp(finger, world); }
    void PointerDown(engine::Vector2 world, bool withTouch) { game_.PointerDown(world, withTouch); }
    void PointerMove(engine::Vector2 world, bool withTouch) { game_.PointerMove(world, withTouch); }
    void PointerUp(engine::Vector2 world, bool withTouch) { game_.PointerUp(world, withTouch); }
    // The default allows at most 600 frames; a test expecting a longer run passes its own limit.
    void Settle(int maxFrames = 600) { game_.Settle(maxFrames); }
    game::Pattern* PieceInSlot(int slot) { return game_.PieceInSlot(slot); }
    game::GridCell* BoardCell(int x, int y) { return game_.BoardCell(x, y); }
    std::vector<game::Pattern*> ReplacePieces(const std::vector<Shape>& shapes) { return game_.ReplacePieces(shapes); }
    // The harness reports a failed drag through its return value and a text, which become a fatal
    // failure here. The assertion leaves only this function, so the calling test goes on to its
    // next line unless it checks for the failure itself.
    void Drag(int slot, int x, int y, bool withTouch = false) {
        std::string error;
        ASSERT_TRUE(game_.Drag(slot, x, y, withTouch, &error)) << error;
    }

    // Must stay the first data member: the references below bind to its parts while the fixture is
    // constructed.
    GameSceneHarness game_;
    engine::HeadlessBackend& backend_ = game_.backend;
    // Refers to the owning pointer itself, not to the scene, so a test sees the current scene even
    // after the pointer has been given another one.
    std::unique_ptr<engine::Scene>& scene_ = game_.scene;
    game::GameScene::Objects& objects_ = game_.objects;
    // A reference to the harness's pointer, so it follows when the harness points to another
    // board, where a copy would go stale.
    game::GameBoard*& board_ = game_.board;
};

}  // namespace testsupport
