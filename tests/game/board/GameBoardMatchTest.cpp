/*
 * Exercises the fit test that runs while a piece is held over the board. A test places the piece
 * with Hold or HoldOver and calls FindPattern, which chooses an anchor cell, tries the whole piece
 * from there, returns the board cells it would cover and redraws the previews. State carries over
 * between calls: each new search has to undo the flags and sprites of the one before, so several
 * tests search repeatedly with the same piece. Power-up pieces go through the same call but follow
 * their own rules about which cell they accept. Two helpers, GetMatchedGridCells and
 * GetCorrespondingGridCell, are also tested directly.
 */
#include <gtest/gtest.h>

#include "game/board/BoardFixture.h"

namespace game::test {
namespace {

class GameBoardMatchTest : public BoardFixture {
protected:
    // The base fixture is set up before Build, and each test then starts from the default 8 by 8
    // board.
    void SetUp() override {
        BoardFixture::SetUp();
        Build();
    }

    // The piece's anchor over a world point (every test piece has its anchor at (0, 0)).
    static void Hold(Pattern* piece, engine::Vector3 point) { piece->transform().SetPosition(point); }
    void HoldOver(Pattern* piece, int x, int y) { Hold(piece, At(x, y)->transform().position()); }

    // Reads the board cell's own sprite, while ShownOf reads the sprite of a piece cell, which may
    // be lying on the board. Both give "none" for a null sprite, so a cell that was never painted
    // can be told from one reset to "EmptyCell".
    static std::string FaceOf(GridCell* cell) {
        const engine::SpritePtr& sprite = cell->SpriteRenderer()->sprite;
        return sprite ? sprite->name() : "none";
    }
    static std::string ShownOf(Cell* cell) {
        const engine::SpritePtr& sprite = cell->SpriteRenderer()->sprite;
        return sprite ? sprite->name() : "none";
    }
};

TEST_F(GameBoardMatchTest, AnchorSnapsToTheNearestEmptyCellAndTiesGoToTheHigherIndex) {
    Pattern* piece = Spawn({{0, 0}});
    HoldOver(piece, 3, 3);
    std::vector<GridCell*> found = board->FindPattern(piece);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0], At(3, 3));
    EXPECT_TRUE(At(3, 3)->IsBaseGridCell);

    // Exactly between (3, 3) and (4, 3), then between (3, 3) and (3, 4).
    Hold(piece, {0.0F, At(3, 3)->transform().position().y, 0.0F});
    // The centres of columns 3 and 4 lie at -0.3125 and 0.3125, so x = 0 is equally far from both.
    // Index 28 wins over 27 here, and 35 over 27 in the vertical case below.
    EXPECT_EQ(board->FindPattern(piece), std::vector<GridCell*>{At(4, 3)});
    // The anchor flag from the previous search must be gone, or two cells would claim to be the
    // anchor.
    EXPECT_FALSE(At(3, 3)->IsBaseGridCell);
    Hold(piece, {At(3, 3)->transform().position().x, 0.0F, 0.0F});
    EXPECT_EQ(board->FindPattern(piece), std::vector<GridCell*>{At(3, 4)});

    // A filled cell is no candidate for an ordinary piece: the next empty one within reach is.
    Fill(3, 4);
    EXPECT_EQ(board->FindPattern(piece), std::vector<GridCell*>{At(3, 3)});

    // Far outside the 5-unit board no cell is within reach, so the result is empty and the earlier
    // preview is wiped.
    Hold(piece, {10.0F, 10.0F, 0.0F});
    EXPECT_TRUE(board->FindPattern(piece).empty());
    EXPECT_EQ(FaceOf(At(3, 3)), "EmptyCell");
}

TEST_F(GameBoardMatchTest, NoFitOffTheEdgeOrOverAFilledCellLeavesTheReachedCellsEmpty) {
    Pattern* piece = Spawn({{0, 0}, {1, 0}});
    // The second cell of the piece would need column 8, one past the last column of the board.
    HoldOver(piece, 7, 0);
    EXPECT_TRUE(board->FindPattern(piece).empty());
    // A failed fit still leaves the link on the cells it reached. A non-null Cell therefore does
    // not mean filled; IsEmpty and IsFilled have to be asked instead.
    EXPECT_EQ(At(7, 0)->Cell, piece->Cells()[0]);
    EXPECT_TRUE(At(7, 0)->IsEmpty());

    Fill(4, 3);
    HoldOver(piece, 3, 3);
    EXPECT_TRUE(board->FindPattern(piece).empty());
    EXPECT_EQ(At(3, 3)->Cell, piece->Cells()[0]);
    EXPECT_TRUE(At(3, 3)->IsEmpty());
    EXPECT_TRUE(At(4, 3)->IsFilled());
}

TEST_F(GameBoardMatchTest, FitShowsAShadowAndACompletedRowShowsTheWholeLineHighlighted) {
    Pattern* piece = Spawn({{0, 0}, {1, 0}}, 2);
    HoldOver(piece, 3, 3);
    ASSERT_EQ(board->FindPattern(piece).size(), 2U);
    // The held piece's scale tells the outcome: 0.95 for a plain fit and 1.0 when the fit
    // completes a line.
    EXPECT_FLOAT_EQ(piece->cellContainer->transform().localScale().x, 0.95F);
    EXPECT_EQ(FaceOf(At(3, 3)), "GemsNormal_2");
    EXPECT_FLOAT_EQ(At(3, 3)->SpriteRenderer()->color.a, 0.5F);
    EXPECT_EQ(FaceOf(At(4, 3)), "GemsNormal_2");

    // The list names the columns to leave open, so the row lacks exactly the two cells this piece
    // covers.
    FillRow(3, {3, 4});
    // Blanking this sprite makes any write to the board cell's own face visible in the "none"
    // check further down.
    At(0, 3)->SpriteRenderer()->sprite = nullptr;
    std::vector<GridCell*> found = board->FindPattern(piece);
    ASSERT_EQ(found.size(), 2U);
    for (int x = 0; x < 8; ++x) {
        GridCell* cell = At(x, 3);
        // Skips columns 3 and 4, which are merely previewed and still count as empty.
        if (cell->IsFilled()) {
            // The placed cells have colour 5 but light up in colour 2, that of the held piece.
            EXPECT_EQ(ShownOf(cell->Cell), "GemsHighlited_2") << x;
        }
    }
    EXPECT_EQ(FaceOf(At(0, 3)), "none");  // a placed cell's own face stays as it was
    EXPECT_EQ(FaceOf(At(3, 3)), "GemsNormal_2");
    EXPECT_FLOAT_EQ(At(3, 3)->SpriteRenderer()->color.a, 0.5F);
    EXPECT_EQ(ShownOf(piece->Cells()[0]), "GemsHighlited_2");
    EXPECT_FLOAT_EQ(piece->cellContainer->transform().localScale().x, 1.0F);

    // Moving away undoes the previews.
    Hold(piece, {10.0F, 10.0F, 0.0F});
    EXPECT_TRUE(board->FindPattern(piece).empty());
    // Undoing the highlight has to restore the placed cell's own colour 5, not the piece's colour
    // 2.
    EXPECT_EQ(ShownOf(At(0, 3)->Cell), "GemsNormal_5");
    EXPECT_EQ(FaceOf(At(3, 3)), "EmptyCell");
    EXPECT_EQ(ShownOf(piece->Cells()[0]), "GemsNormal_2");
}

TEST_F(GameBoardMatchTest, ColumnHoldingALockShowsOnlyTheShadow) {
    Pattern* piece = Spawn({{0, 0}, {0, 1}}, 2);
    // Rows 3 and 4 are left for the piece and row 0 for the lock, so the column would be full once
    // the piece landed.
    FillColumn(3, {0, 3, 4});
    Fill(3, 0, CellData::LOCK);
    HoldOver(piece, 3, 3);
    ASSERT_EQ(board->FindPattern(piece).size(), 2U);
    // A lock keeps the full column from counting as a completed line, so its cells stay in their
    // normal colour.
    EXPECT_EQ(ShownOf(At(3, 1)->Cell), "GemsNormal_5");
    EXPECT_EQ(FaceOf(At(3, 3)), "GemsNormal_2");
    EXPECT_FLOAT_EQ(At(3, 3)->SpriteRenderer()->color.a, 0.5F);
}

TEST_F(GameBoardMatchTest, FitTestWithoutPreviewsWritesOnlyTheCellLinks) {
    Pattern* piece = Spawn({{0, 0}, {1, 0}}, 2);
    FillRow(3, {3, 4});
    // The last argument switches the drawing off. The anchor cell is passed in directly, so
    // neither the piece's position nor the nearest-cell search plays a part.
    const std::vector<GridCell*> found = board->GetMatchedGridCells(At(3, 3), piece, false);
    EXPECT_EQ(found, (std::vector<GridCell*>{At(3, 3), At(4, 3)}));
    // Besides the links, the anchor flag is written too, on the first cell and not on the second.
    EXPECT_TRUE(At(3, 3)->IsBaseGridCell);
    EXPECT_FALSE(At(4, 3)->IsBaseGridCell);
    EXPECT_EQ(At(4, 3)->Cell, piece->Cells()[1]);
    EXPECT_EQ(FaceOf(At(3, 3)), "none");
    // The piece would complete row 3, yet nothing is highlighted because previews are off.
    EXPECT_EQ(ShownOf(At(0, 3)->Cell), "GemsNormal_5");
}

TEST_F(GameBoardMatchTest, SingleFitHintStaysLitWhileOtherCellsAreCleared) {
    Pattern* piece = Spawn({{0, 0}});
    board->isSingleMatchFound = true;
    // The hint state is set by hand here; the flag and the cell list belong together, and
    // ResetSingleMatchFound clears both.
    board->singleMatchPatternCells = {At(6, 6)};
    HoldOver(piece, 1, 1);
    board->FindPattern(piece);
    // FindPattern paints the hint cell itself, since nothing before this line gave it a sprite.
    EXPECT_EQ(FaceOf(At(6, 6)), "HintCell");
    EXPECT_EQ(FaceOf(At(0, 0)), "none");  // untouched while the hint shows

    board->ResetSingleMatchFound();
    EXPECT_FALSE(board->isSingleMatchFound);
    EXPECT_TRUE(board->singleMatchPatternCells.empty());
    EXPECT_EQ(FaceOf(At(6, 6)), "EmptyCell");
}

// One power-up held over one kind of cell. Both numbers are CellData types.
struct PowerUpMatchCase {
    const char* name;
    int piece;
    int target;  // -1: an empty board cell
    bool matches;
};

// gtest shows the case by its name rather than as raw bytes.
void PrintTo(const PowerUpMatchCase& c, std::ostream* out) { *out << c.name; }

// Derives from the match fixture to reuse its built board, HoldOver and ShownOf.
class GameBoardPowerUpMatchTest : public GameBoardMatchTest, public ::testing::WithParamInterface<PowerUpMatchCase> {};

TEST_P(GameBoardPowerUpMatchTest, MatchesOnlyTheCellItActsOn) {
    const PowerUpMatchCase& c = GetParam();
    // Fill returns the piece cell now on the board; null records that there is no placed cell
    // whose highlight could be checked.
    Cell* target = c.target >= 0 ? Fill(3, 3, c.target) : nullptr;
    Pattern* piece = SpawnPowerUp(c.piece);
    HoldOver(piece, 3, 3);

    const std::vector<GridCell*> found = board->FindPattern(piece);
    if (!c.matches) {
        EXPECT_TRUE(found.empty());
        return;
    }
    EXPECT_EQ(found, std::vector<GridCell*>{At(3, 3)});
    EXPECT_TRUE(At(3, 3)->IsBaseGridCell);
    if (target != nullptr) {
        // The target lights up in its own colour 5, and this holds for a lock under a key as well
        // as for a normal cell under a hammer.
        EXPECT_EQ(ShownOf(target), "GemsHighlited_5");
    }
}

// Each power-up accepts one of the three situations: a key needs a lock, a hammer a normal cell
// and the cross laser an empty cell. Key and hammer thus match filled cells, which an ordinary
// piece passes over.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameBoardPowerUpMatchTest,
    ::testing::Values(PowerUpMatchCase{"KeyOverLock", CellData::KEY, CellData::LOCK, true},
                      PowerUpMatchCase{"KeyOverNormal", CellData::KEY, CellData::NORMAL, false},
                      PowerUpMatchCase{"KeyOverEmpty", CellData::KEY, -1, false},
                      PowerUpMatchCase{"HammerOverNormal", CellData::HAMMER, CellData::NORMAL, true},
                      PowerUpMatchCase{"HammerOverLock", CellData::HAMMER, CellData::LOCK, false},
                      PowerUpMatchCase{"HammerOverEmpty", CellData::HAMMER, -1, false},
                      PowerUpMatchCase{"CrossLaserOverFilled", CellData::CROSS_LASER, CellData::NORMAL, false},
                      PowerUpMatchCase{"CrossLaserOverEmpty", CellData::CROSS_LASER, -1, true}),
    [](const ::testing::TestParamInfo<PowerUpMatchCase>& info) { return info.param.name; });

TEST_F(GameBoardMatchTest, CrossLaserPreviewsItsWholeRowAndColumn) {
    Cell* inRow = Fill(0, 3);
    // Locks in the laser's path keep their face, so the preview marks just the ordinary cells.
    Cell* lockInRow = Fill(6, 3, CellData::LOCK);
    Cell* inColumn = Fill(3, 7);
    // (5, 5) shares neither row 3 nor column 3 with the laser.
    Cell* elsewhere = Fill(5, 5);
    Pattern* laser = SpawnPowerUp(CellData::CROSS_LASER);
    HoldOver(laser, 3, 3);

    ASSERT_EQ(board->FindPattern(laser), std::vector<GridCell*>{At(3, 3)});
    EXPECT_EQ(ShownOf(inRow), "GemsWithBomb_5");
    EXPECT_EQ(ShownOf(inColumn), "GemsWithBomb_5");
    EXPECT_EQ(ShownOf(lockInRow), "LockCell");
    EXPECT_EQ(ShownOf(elsewhere), "GemsNormal_5");
    EXPECT_EQ(FaceOf(At(3, 3)), "LaserPreviewCell");
    EXPECT_FLOAT_EQ(At(3, 3)->SpriteRenderer()->color.a, 0.5F);
    EXPECT_EQ(ShownOf(laser->Cells()[0]), "LaserPreviewCell");
    // A matching laser grows to 1.2, a third scale beside the 0.95 and 1.0 of ordinary pieces.
    EXPECT_FLOAT_EQ(laser->cellContainer->transform().localScale().x, 1.2F);
}

TEST_F(GameBoardMatchTest, CorrespondingCellIsFoundByTruncatedOffset) {
    const std::vector<GridCell*> cells{At(2, 2), At(3, 2), At(3, 3)};
    EXPECT_EQ(board->GetCorrespondingGridCell(cells, At(2, 2), {1.0F, 1.0F}), At(3, 3));
    // The offset counts cells from the base cell. (1.9, 0.2) is cut to (1, 0) and gives (3, 2);
    // rounding would give (4, 2), which is not in the list.
    EXPECT_EQ(board->GetCorrespondingGridCell(cells, At(2, 2), {1.9F, 0.2F}), At(3, 2));
    // The offset leads to (2, 3), which exists on the board but not in the list passed in, hence
    // null.
    EXPECT_EQ(board->GetCorrespondingGridCell(cells, At(2, 2), {0.0F, 1.0F}), nullptr);
}

}  // namespace
}  // namespace game::test
