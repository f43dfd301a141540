/*
 * Builds the whole game scene for a test, runs it to the point where pieces can be dragged, and
 * then plays it through injected pointer events. Construction first resets process-wide state
 * (platform, quit request, random seed, last colour drawn), so that a test does not depend on the
 * one before it. Input goes into events_ and is followed by a scene frame, so the pointer helpers
 * pair an injection with a frame. Drag chains those helpers and ends in Settle, while
 * ReplacePieces and the lookups work directly on the board's own lists.
 */
#include "tests/support/GameSceneHarness.h"

#include <chrono>

#include "app/PieceDrag.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/NetworkReachability.h"
#include "engine/Random.h"
#include "game/board/GameBoard.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"
#include "game/board/Plateform.h"
#include "game/board/SpawnPoint.h"
#include "game/model/Model.h"
#include "game/ui/Home.h"
#include "game/ui/UIManager.h"

namespace testsupport {

GameSceneHarness::GameSceneHarness(Options options) : data(options.label) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    engine::Application::ClearQuitRequest();
    engine::Random::Seed(options.seed);
    game::Pattern::lastIndex = -1;  // the colour rule remembers the last draw across games
    scene = std::make_unique<engine::Scene>(options.drawOn != nullptr ? options.drawOn : &backend);
    // The cast gives null when the supplied back end is not an event queue. The pointer helpers
    // dereference events_, so they need a back end that is one.
    events_ = options.drawOn != nullptr ? dynamic_cast<engine::EventQueue*>(options.drawOn) : &backend;
    // No network while the start-up flow decides: it goes on to play as offline play allows,
    // with no version to compare, whatever this machine's network and settings are.
    engine::Reachability::SetProbe([] { return engine::NetworkReachability::NotReachable; });
    objects = game::GameScene::Build(*scene);
    board = objects.gameBoard;
    if (options.levelText) {
        // Has to be set before the first frame below, since it is the frames that carry the
        // start-up flow into play.
        board->levelTextOverride = std::move(options.levelText);
    }
    scene->Frame();
    WaitForPlay();
    // The probe is process-wide, so the forced offline answer is taken back as soon as the
    // start-up flow has made its decision.
    engine::Reachability::SetProbe({});
    // Twenty headless frames of 1/60 s make about 0.33 s, which covers the 0.25 s animation.
    Frames(kAppearFrames);
}

// The loop gives up only when both limits are used up: 600 frames and ten seconds of wall clock. A
// headless run that gets through 600 frames quickly therefore goes on until the deadline. Giving
// up is not reported, and a board without a UIManager returns at once.
void GameSceneHarness::WaitForPlay() {
    const game::UIManager* ui = board->UIManager;
    // Ten seconds of the scene's time: a headless frame is 1/60 s, a window's frame follows
    // the wall clock and may be much shorter than that when nothing paces it.
    constexpr int kFrames = 600;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; ui != nullptr && (!ui->IsPlayStarted() || ui->home->IsShow() || ui->splashView->activeSelf()) &&
                    (i < kFrames || std::chrono::steady_clock::now() < deadline);
         ++i) {
        scene->Frame();
    }
}

GameSceneHarness::~GameSceneHarness() {
    // The scene ends while the back end and data folder it runs on still exist. The platform and
    // quit request are reset after it, so that nothing done while the scene ends carries over into
    // the next test.
    scene.reset();
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    engine::Application::ClearQuitRequest();
}

engine::Vector2 GameSceneHarness::Screen(engine::Vector2 world) {
    return engine::Camera::main()->WorldToScreenPoint(engine::Vector3(world.x, world.y, 0.0F)).xy();
}

void GameSceneHarness::MouseDown(engine::Vector2 world) {
    events_->InjectMouseDown(Screen(world));
    scene->Frame();
}
void GameSceneHarness::MouseMove(engine::Vector2 world) {
    events_->InjectMouseMove(Screen(world));
    scene->Frame();
}
void GameSceneHarness::MouseUp(engine::Vector2 world) {
    events_->InjectMouseUp(Screen(world));
    scene->Frame();
}
void GameSceneHarness::TouchDown(int finger, engine::Vector2 world) {
    events_->InjectTouchDown(finger, Screen(world));
    scene->Frame();
}
void GameSceneHarness::TouchMove(int finger, engine::Vector2 world) {
    events_->InjectTouchMove(finger, Screen(world));
    scene->Frame();
}
void GameSceneHarness::TouchUp(int finger, engine::Vector2 world) {
    events_->InjectTouchUp(finger, Screen(world));
    scene->Frame();
}
// Touch input uses finger 0 in all three Pointer helpers, so the press, moves and release of one
// drag belong to the same finger.
void GameSceneHarness::PointerDown(engine::Vector2 world, bool withTouch) {
    withTouch ? TouchDown(0, world) : MouseDown(world);
}
void GameSceneHarness::PointerMove(engine::Vector2 world, bool withTouch) {
    withTouch ? TouchMove(0, world) : MouseMove(world);
}
void GameSceneHarness::PointerUp(engine::Vector2 world, bool withTouch) {
    withTouch ? TouchUp(0, world) : MouseUp(world);
}

// One busy frame sets the count back to 0. With frames 0 to 4 quiet and frame 5 busy, the count
// goes from 5 to 0 and the loop ends after eight more quiet ones, 14 frames in all. Running out of
// frames is not reported.
void GameSceneHarness::Settle(int maxFrames) {
    constexpr int kQuietFrames = 8;
    int quiet = 0;
    for (int i = 0; i < maxFrames && quiet < kQuietFrames; ++i) {
        bool busy = board->IsEventPause();
        for (const game::Pattern* piece : board->AllPatterns()) {
            busy = busy || piece->isMovingToPosition;
        }
        quiet = busy ? 0 : quiet + 1;
        scene->Frame();
    }
}

// Matches the spawn point itself and not the position in the list, so empty slots do not shift the
// result. A slot without a waiting piece gives null; a slot number out of range makes at() throw.
game::Pattern* GameSceneHarness::PieceInSlot(int slot) const {
    const game::SpawnPoint* point = objects.plateform->PatternSpawnPoints.at(static_cast<std::size_t>(slot));
    for (game::Pattern* piece : board->SpawnPatterns()) {
        if (piece->SpawnPoint() == point) {
            return piece;
        }
    }
    return nullptr;
}

game::GridCell* GameSceneHarness::BoardCell(int x, int y) const {
    for (game::GridCell* cell : board->GridCells()) {
        if (cell->X == x && cell->Y == y) {
            return cell;
        }
    }
    return nullptr;
}

std::vector<game::Pattern*> GameSceneHarness::ReplacePieces(const std::vector<Shape>& shapes) {
    // Placed pieces stay: their cells are on the board, which keeps pointers to them.
    std::vector<game::Pattern*>& all = board->AllPatterns();
    // The erase below still reads IsPlaced from the pieces passed to Destroy here, so the two
    // steps stay together with no frame between them.
    for (game::Pattern* piece : all) {
        if (!piece->IsPlaced()) {
            scene->Destroy(&piece->gameObject());
        }
    }
    std::erase_if(all, [](const game::Pattern* piece) { return !piece->IsPlaced(); });
    // These lists would otherwise go on pointing at the pieces just destroyed.
    board->SpawnPatterns().clear();
    board->MagicPatterns().clear();
    std::vector<game::Pattern*> pieces;
    for (std::size_t slot = 0; slot < shapes.size(); ++slot) {
        auto entry = std::make_unique<game::PatternData>();
        entry->id = 900 + static_cast<int>(slot);
        entry->spriteIndex = static_cast<int>(slot);
        entry->PatternNumber = static_cast<int>(slot);
        for (const auto& [x, y] : shapes[slot]) {
            entry->cellData.push_back(game::CellData{game::CellData::NORMAL, x, y});
        }
        // More shapes than spawn points makes at() throw.
        pieces.push_back(board->InitPatternCell(std::move(entry), objects.plateform->PatternSpawnPoints.at(slot)));
    }
    Frames(kAppearFrames);
    return pieces;
}

// The whole drag is planned before the first event, so a refused plan runs no frame and leaves the
// scene as it was. True means the gesture was played to its end; whether the piece was placed is
// for the caller to check on the board.
bool GameSceneHarness::Drag(int slot, int x, int y, bool withTouch, std::string* error) {
    const auto plan = app::PieceDrag::PlanDrag(*board, slot, x, y, error);
    if (!plan) {
        return false;
    }
    PointerDown(plan->press, withTouch);
    for (const engine::Vector2 point : plan->moves) {
        PointerMove(point, withTouch);
    }
    PointerUp(plan->release, withTouch);
    Settle();
    return true;
}

}  // namespace testsupport
