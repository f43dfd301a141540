/*
 * Checks what building a board from a level leaves behind: cell positions and scale, the score
 * labels, the stored game counts and the pieces on offer. A test first writes any stored scores
 * through PreferenceManager, then calls Build, which lays out the cells and deals the pieces, and
 * then reads the board's state. Calling GenerateGridCell again on a built board exercises the
 * rebuild, which discards the old cells and pieces and counts another game. The parameterised
 * suite feeds Build unusable level texts and expects an empty board and a quit request. The last
 * test covers how a single cell is cleared and how sprites are looked up.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Application.h"
#include "game/board/BoardFixture.h"
#include "game/storage/PreferenceManager.h"

namespace game::test {
namespace {

class GameBoardGridTest : public BoardFixture {};

TEST_F(GameBoardGridTest, EightByEightBoardIsLaidOutRowByRowOverTheContainer) {
    // Both scores are stored before Build so that the label checks below can tell a fresh "0" from
    // the leftover 120.
    PreferenceManager::SetCurrentScore(120);
    PreferenceManager::SetBestScore(300);
    Build();

    ASSERT_EQ(board->GridCells().size(), 64U);
    EXPECT_FLOAT_EQ(board->ScaleMultiplier(), 1.0F);
    GridCell* cell = At(3, 5);
    EXPECT_EQ(cell->gameObject().name(), "GridCell35");
    // Indices run along x first: 5 * 8 + 3 = 43. The name, by contrast, puts x before y.
    EXPECT_EQ(cell->Index, 43);
    EXPECT_EQ(cell->X, 3);
    EXPECT_EQ(cell->Y, 5);
    // 5 units over 8 cells: centres at -2.5 + 0.625 * (i + 0.5).
    EXPECT_FLOAT_EQ(cell->transform().position().x, -2.5F + 0.625F * 3.5F);
    EXPECT_FLOAT_EQ(cell->transform().position().y, -2.5F + 0.625F * 5.5F);
    EXPECT_FLOAT_EQ(cell->transform().localScale().x, 1.0F);
    // The cell distance is the pitch divided by 1.2, here 0.625 / 1.2, or about 0.52.
    EXPECT_FLOAT_EQ(board->distBwTwoCell, 0.625F / 1.2F);
    EXPECT_EQ(cell->SpriteRenderer()->sprite, nullptr);
    EXPECT_FALSE(board->IsGameEnd());

    // Play starts at once: the last run's score does not show over the new game.
    EXPECT_EQ(currentScoreText->text, "0");
    EXPECT_EQ(bestScoreText->text, "300");
    EXPECT_EQ(PreferenceManager::TotalMatchCount(), 1);
    EXPECT_EQ(PreferenceManager::MatchCountInterstitial(), 1);
    EXPECT_EQ(board->SpawnPatterns().size(), 3U);
    EXPECT_EQ(board->AllPatterns().size(), 3U);
    EXPECT_EQ(board->NormalCellSprites().size(), static_cast<std::size_t>(kColours));
}

TEST_F(GameBoardGridTest, TenByTenBoardScalesItsCellsDown) {
    Build(DefaultLevelText(10));

    ASSERT_EQ(board->GridCells().size(), 100U);
    // Ten cells share the same 5 units, so the pitch falls from 0.625 to 0.5 and the scale to 0.5
    // / 0.625 = 0.8.
    EXPECT_FLOAT_EQ(board->ScaleMultiplier(), 0.8F);
    EXPECT_FLOAT_EQ(At(9, 9)->transform().localScale().x, 0.8F);
    EXPECT_EQ(At(9, 9)->Index, 99);
    EXPECT_FLOAT_EQ(board->distBwTwoCell, 0.5F / 1.2F);
}

TEST_F(GameBoardGridTest, RebuildReplacesCellsAndPiecesAndCountsTheGame) {
    Build();
    GridCell* oldCell = At(0, 0);
    // The Refs turn false once their object is destroyed, which is how the checks below detect it.
    // The raw oldCell pointer dangles after the rebuild and must not be read.
    engine::Ref<GridCell> oldRef(oldCell);
    engine::Ref<Pattern> oldPiece(board->AllPatterns().front());

    ASSERT_TRUE(board->GenerateGridCell());

    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(oldPiece);
    EXPECT_EQ(board->GridCells().size(), 64U);
    // GenerateGridCell alone deals no pieces, so both lists stay empty, whereas Build left three
    // in each.
    EXPECT_TRUE(board->AllPatterns().empty());
    EXPECT_TRUE(board->SpawnPatterns().empty());
    EXPECT_EQ(PreferenceManager::TotalMatchCount(), 2);
}

// A stored count at the integer limit stays there instead of overflowing.
TEST_F(GameBoardGridTest, GameCountsHoldAtTheIntegerLimit) {
    Build();
    PreferenceManager::SetTotalMatchCount(std::numeric_limits<int>::max());
    // One below the limit: the first rebuild brings this count to the maximum and the second must
    // leave it there, while the other count starts at the maximum.
    PreferenceManager::SetMatchCountInterstitial(std::numeric_limits<int>::max() - 1);
    ASSERT_TRUE(board->GenerateGridCell());
    ASSERT_TRUE(board->GenerateGridCell());
    EXPECT_EQ(PreferenceManager::TotalMatchCount(), std::numeric_limits<int>::max());
    EXPECT_EQ(PreferenceManager::MatchCountInterstitial(), std::numeric_limits<int>::max());
}

// A level text that must be refused; the name also becomes the suffix of the generated test.
struct BadLevelCase {
    const char* name;
    std::string text;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as the
// type.
void PrintTo(const BadLevelCase& c, std::ostream* out) { *out << c.name; }

class GameBoardBadLevelTest : public BoardFixture, public ::testing::WithParamInterface<BadLevelCase> {};

TEST_P(GameBoardBadLevelTest, BuildsNothingAndAsksTheAppToQuit) {
    Build(GetParam().text);

    EXPECT_FALSE(board->LevelError().empty());
    EXPECT_TRUE(board->GridCells().empty());
    EXPECT_TRUE(board->AllPatterns().empty());
    // No half-read level may remain: the grid data stays unset even where the text parsed and a
    // single entry was bad.
    EXPECT_FALSE(board->gridData.has_value());
    EXPECT_TRUE(engine::Application::QuitRequested());
}

// The three texts fail at different depths: cut off after a comma, well formed but with no pieces,
// and one piece with a cell at x = 3. The piece template is 5 by 5 around (0, 0), so offsets run
// from -2 to 2; the valid second entry does not rescue the level.
INSTANTIATE_TEST_SUITE_P(Levels, GameBoardBadLevelTest,
                         ::testing::Values(BadLevelCase{"NotJson", "{\"noOfRow\": 8,"},
                                           BadLevelCase{"EmptyCatalogue", LevelText(8, {})},
                                           BadLevelCase{"CellOutsideLayout", LevelText(8, {Entry(1, {{0, 0}, {3, 0}}),
                                                                                           Entry(2, {{0, 0}})})}),
                         [](const ::testing::TestParamInfo<BadLevelCase>& info) { return info.param.name; });

TEST_F(GameBoardGridTest, CellsAndBoardCellsKeepTheirFacesAsDescribed) {
    Build();
    GridCell* gridCell = At(2, 2);
    Pattern* piece = board->SpawnPatterns().front();
    // Links a piece cell without setting IsPlaced, the state a board cell is in during a preview.
    gridCell->Cell = piece->Cells().front();
    EXPECT_TRUE(gridCell->IsEmpty());  // a previewed cell is not placed
    EXPECT_FALSE(gridCell->IsFilled());

    gridCell->IsPlaced = true;
    gridCell->IsBaseGridCell = true;
    // An alpha of 0.5 imitates a shadow preview. Clear must bring alpha back to 1 and leave red,
    // green and blue alone.
    gridCell->SpriteRenderer()->color = {0.2F, 0.3F, 0.4F, 0.5F};
    gridCell->Clear();
    EXPECT_EQ(gridCell->Cell, nullptr);
    EXPECT_FALSE(gridCell->IsPlaced);
    EXPECT_FALSE(gridCell->IsBaseGridCell);
    EXPECT_EQ(gridCell->SpriteRenderer()->sprite, board->normalGridCellSprite);
    EXPECT_EQ(gridCell->SpriteRenderer()->color, (engine::Color{0.2F, 0.3F, 0.4F, 1.0F}));

    // A template cell that was never shown has no default face to go back to.
    Cell* hidden = piece->GetAllCells().front();
    const engine::SpritePtr shown = MakeSprite("Shown");
    hidden->ShowSprite(shown);
    // With no default recorded, the reset must keep the current sprite rather than blank the cell.
    hidden->ResetDefaultSprite();
    EXPECT_EQ(hidden->SpriteRenderer()->sprite, shown);

    EXPECT_EQ(GameBoard::GetSprite(board->ClapTextSprites(), "ClapText_Great")->name(), "ClapText_Great");
    // An unknown name gives null, so callers have to check before using the result.
    EXPECT_EQ(GameBoard::GetSprite(board->ClapTextSprites(), "ClapText_Nope"), nullptr);
}

}  // namespace
}  // namespace game::test
