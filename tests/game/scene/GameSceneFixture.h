// The whole game scene on the headless back end, with a fresh preference store in a temp
// folder, a seeded random source and pointer helpers in world units. One frame runs the
// board's start; the fixture then waits for the start-up flow to begin play (board and
// three pieces) and lets the pieces' appear animation finish so they can be dragged.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/PieceDrag.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/board/Cell.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/Plateform.h"
#include "game/board/SpawnPoint.h"
#include "game/model/Model.h"
#include "game/scene/GameScene.h"
#include "game/ui/Home.h"
#include "game/ui/UIManager.h"

namespace game::testing {

class GameSceneFixture : public ::testing::Test {
public:
    using Shape = std::vector<std::pair<int, int>>;

protected:
    static constexpr int kAppearFrames = 20;  // the appear animation is 0.25 s

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "bp-scene-" + std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests carry slashes
        dataDir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        engine::Application::SetPersistentDataPath(dataDir_);
        engine::PlayerPrefs::Open(dataDir_ / "prefs.sqlite");
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        engine::Random::Seed(3);
        scene_ = std::make_unique<engine::Scene>(&backend_);
        // The installed version is current, so the start-up flow goes on to play.
        engine::Settings::Override("versionCode=1");
        objects_ = GameScene::Build(*scene_);
        board_ = objects_.gameBoard;
        scene_->Frame();
        WaitForPlay();
        Frames(kAppearFrames);
    }

    void TearDown() override {
        scene_.reset();
        engine::Settings::Clear();
        engine::PlayerPrefs::Close();
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        std::filesystem::remove_all(dataDir_);
    }

    void Frames(int count) { scene_->RunFrames(count); }

    // Until the splash has had its time, play has begun and the home screen has gone.
    void WaitForPlay() {
        const UIManager* ui = board_->UIManager;
        for (int i = 0; ui != nullptr && i < 600 && (!ui->IsPlayStarted() || ui->home->IsShow()); ++i) {
            scene_->Frame();
        }
    }

    static engine::Vector2 Screen(engine::Vector2 world) {
        return engine::Camera::main()->WorldToScreenPoint(engine::Vector3(world.x, world.y, 0.0F)).xy();
    }

    // Each pointer event gets a frame of its own, as a finger makes them.
    void MouseDown(engine::Vector2 world) {
        backend_.InjectMouseDown(Screen(world));
        scene_->Frame();
    }
    void MouseMove(engine::Vector2 world) {
        backend_.InjectMouseMove(Screen(world));
        scene_->Frame();
    }
    void MouseUp(engine::Vector2 world) {
        backend_.InjectMouseUp(Screen(world));
        scene_->Frame();
    }
    void TouchDown(int finger, engine::Vector2 world) {
        backend_.InjectTouchDown(finger, Screen(world));
        scene_->Frame();
    }
    void TouchMove(int finger, engine::Vector2 world) {
        backend_.InjectTouchMove(finger, Screen(world));
        scene_->Frame();
    }
    void TouchUp(int finger, engine::Vector2 world) {
        backend_.InjectTouchUp(finger, Screen(world));
        scene_->Frame();
    }
    void PointerDown(engine::Vector2 world, bool withTouch) {
        withTouch ? TouchDown(0, world) : MouseDown(world);
    }
    void PointerMove(engine::Vector2 world, bool withTouch) {
        withTouch ? TouchMove(0, world) : MouseMove(world);
    }
    void PointerUp(engine::Vector2 world, bool withTouch) { withTouch ? TouchUp(0, world) : MouseUp(world); }

    // Until no piece flies and no drop is being resolved for a few frames running (a landed
    // piece waits 0.06 s before it hands over to drop resolution), or the frames run out.
    void Settle(int maxFrames = 600) {
        constexpr int kQuietFrames = 8;
        int quiet = 0;
        for (int i = 0; i < maxFrames && quiet < kQuietFrames; ++i) {
            bool busy = board_->IsEventPause();
            for (Pattern* piece : board_->AllPatterns()) {
                busy = busy || piece->isMovingToPosition;
            }
            quiet = busy ? 0 : quiet + 1;
            scene_->Frame();
        }
    }

    Pattern* PieceInSlot(int slot) {
        for (Pattern* piece : board_->SpawnPatterns()) {
            if (piece->SpawnPoint() == objects_.plateform->PatternSpawnPoints[static_cast<std::size_t>(slot)]) {
                return piece;
            }
        }
        return nullptr;
    }

    GridCell* BoardCell(int x, int y) {
        for (GridCell* cell : board_->GridCells()) {
            if (cell->X == x && cell->Y == y) {
                return cell;
            }
        }
        return nullptr;
    }

    // Takes every drawn piece away and puts pieces of the given shapes into slots 0, 1, ...
    std::vector<Pattern*> ReplacePieces(const std::vector<Shape>& shapes) {
        for (Pattern* piece : board_->AllPatterns()) {
            scene_->Destroy(&piece->gameObject());
        }
        board_->AllPatterns().clear();
        board_->SpawnPatterns().clear();
        board_->MagicPatterns().clear();
        std::vector<Pattern*> pieces;
        for (std::size_t slot = 0; slot < shapes.size(); ++slot) {
            auto data = std::make_unique<PatternData>();
            data->id = 900 + static_cast<int>(slot);
            data->spriteIndex = static_cast<int>(slot);
            data->PatternNumber = static_cast<int>(slot);
            for (const auto& [x, y] : shapes[slot]) {
                data->cellData.push_back(CellData{CellData::NORMAL, x, y});
            }
            pieces.push_back(board_->InitPatternCell(std::move(data), objects_.plateform->PatternSpawnPoints[slot]));
        }
        Frames(kAppearFrames);
        return pieces;
    }

    // Drags the piece of an ordinary slot so that its anchor ends over board cell (x, y),
    // with the mouse or with finger 0, and lets the move settle.
    void Drag(int slot, int x, int y, bool withTouch = false) {
        std::string error;
        const auto plan = app::PieceDrag::PlanDrag(*board_, slot, x, y, &error);
        ASSERT_TRUE(plan.has_value()) << error;
        PointerDown(plan->press, withTouch);
        for (engine::Vector2 point : plan->moves) {
            PointerMove(point, withTouch);
        }
        PointerUp(plan->release, withTouch);
        Settle();
    }

    engine::HeadlessBackend backend_;
    std::unique_ptr<engine::Scene> scene_;
    GameScene::Objects objects_;
    GameBoard* board_ = nullptr;

private:
    std::filesystem::path dataDir_;
};

}  // namespace game::testing
