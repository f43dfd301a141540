// The second-chance view in the real scene: offered when a move leaves no fit, counting
// down with the score, and its "Continue" control gives the game back.
#include <gtest/gtest.h>

#include "app/PieceDrag.h"
#include "engine/BoxCollider2D.h"
#include "engine/UIButton.h"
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

}  // namespace
}  // namespace game::testing
