// The second-chance view in the real scene: offered when a move leaves no fit, counting
// down with the score, and its "Continue" control gives the game back. Each view's shade
// dims the whole screen evenly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/PieceDrag.h"
#include "engine/BoxCollider2D.h"
#include "engine/ScreenCapture.h"
#include "engine/Texture.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/scene/GameSceneFixture.h"
#include "game/storage/PreferenceManager.h"

namespace game::testing {
namespace {

class OverlayViewsTest : public GameSceneFixture {};

TEST_F(OverlayViewsTest, TheSecondChanceIsOfferedAndContinueGivesTheGameBack) {
    ASSERT_NE(board_->rechance, nullptr);
    ASSERT_NE(board_->adBreakView, nullptr);
    EXPECT_FALSE(board_->rechance->activeSelf());
    EXPECT_FALSE(board_->adBreakView->activeSelf());

    // Three pieces that cannot fit once the one in slot 0 is placed: a board with one cell
    // free per row, never two side by side or one above the other.
    const auto pieces = ReplacePieces({{{0, 0}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}});
    for (GridCell* cell : board_->GridCells()) {
        if ((cell->X + 2 * cell->Y) % 5 == 0) {
            continue;
        }
        auto single = std::make_unique<PatternData>();
        single->id = 50;
        single->cellData.push_back(CellData{CellData::NORMAL, 0, 0});
        Pattern* filler = board_->InitPatternCell(std::move(single), objects_.plateform->PatternSpawnPoints[0]);
        filler->MatchedGridCells() = board_->GetMatchedGridCells(cell, filler, false);
        filler->baseGridCell = cell;
        filler->SettleOnBoard();
        filler->transform().SetPosition(cell->transform().position());
        scene_->Destroy(filler->cellContainer->GetComponent<engine::BoxCollider2D>());
        std::erase(board_->SpawnPatterns(), filler);
    }
    std::string error;
    const auto plan = app::PieceDrag::PlanDrag(*board_, 0, 0, 0, &error);
    ASSERT_TRUE(plan.has_value()) << error;
    MouseDown(plan->press);
    MouseMove(plan->release);
    MouseUp(plan->release);
    for (int i = 0; i < 120 && !board_->IsRechanceShowing(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(board_->IsRechanceShowing());
    EXPECT_EQ(board_->currentScoreRechanceText->text, std::to_string(PreferenceManager::CurrentScore()));
    EXPECT_EQ(board_->rechanceCountdownText->text, "5");
    Frames(70);
    EXPECT_EQ(board_->rechanceCountdownText->text, "4");
    Frames(120);
    ASSERT_TRUE(board_->IsRechanceShowing());  // 3 s in, still counting
    EXPECT_EQ(board_->rechanceCountdownText->text, "2");

    board_->OnContinue();
    Settle(2000);
    EXPECT_FALSE(board_->IsGameEnd());
    EXPECT_FALSE(board_->IsRechanceShowing());
    EXPECT_FALSE(board_->IsGameOver(false));
    (void)pieces;
}

TEST_F(OverlayViewsTest, EachViewsShadeDimsTheWholeScreenEvenly) {
    int shot = 0;
    const auto capture = [&] {
        const std::filesystem::path file = game_.data / ("shade-" + std::to_string(shot++) + ".png");
        engine::ScreenCapture::CaptureScreenshot(file);
        Frames(1);
        std::string error;
        std::shared_ptr<engine::Texture> image = engine::Texture::Load(file, &error);
        EXPECT_NE(image, nullptr) << error;
        return image;
    };
    const auto board = capture();
    ASSERT_NE(board, nullptr);
    // The screen's corners and the middles of its edges: only the shade covers them.
    const int w = board->width();
    const int h = board->height();
    const struct {
        int x;
        int y;
    } points[] = {{1, 1},     {w - 2, 1},     {1, h - 2}, {w - 2, h - 2},
                  {1, h / 2}, {w - 2, h / 2}, {w / 2, 1}, {w / 2, h - 2}};

    for (engine::GameObject* view : {board_->rechance, board_->adBreakView}) {
        const auto* shade = view->transform().GetChild(0)->gameObject().GetComponent<engine::UIImage>();
        ASSERT_NE(shade, nullptr) << view->name();
        const engine::Color dim = shade->color;
        view->SetActive(true);
        const auto shaded = capture();
        ASSERT_NE(shaded, nullptr);
        for (const auto& p : points) {
            const engine::Color under = board->GetPixel(p.x, p.y);
            const engine::Color seen = shaded->GetPixel(p.x, p.y);
            const float off = std::max({std::abs(seen.r - (under.r + (dim.r - under.r) * dim.a)),
                                        std::abs(seen.g - (under.g + (dim.g - under.g) * dim.a)),
                                        std::abs(seen.b - (under.b + (dim.b - under.b) * dim.a))});
            EXPECT_LT(off, 0.02F) << view->name() << " at " << p.x << ", " << p.y;
        }
        view->SetActive(false);
    }
}

}  // namespace
}  // namespace game::testing
