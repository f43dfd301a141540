// Whole-game scenarios: the real scene on the headless back end, pieces dragged with
// injected pointer events (mouse, or finger 0 as on a phone) exactly as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "engine/Application.h"
#include "engine/TextLabel.h"
#include "game/scene/GameSceneFixture.h"

namespace game::testing {
namespace {

using CellSet = std::set<std::pair<int, int>>;

// The parameter picks the pointer: false drags with the mouse, true with a finger on the Android
// platform. The expected results are the same for both.
class ScenarioDragTest : public GameSceneFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        if (UsesTouch()) {
            engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        }
    }
    bool UsesTouch() const { return GetParam(); }

    // Returns a copy of the occupied coordinates, so a set taken before a drag still describes the
    // old board after it.
    CellSet FilledCells() {
        CellSet filled;
        for (GridCell* cell : board_->GridCells()) {
            if (cell->IsFilled()) {
                filled.insert({cell->X, cell->Y});
            }
        }
        return filled;
    }

    // Shifts the piece's cells by the anchor: a cell at (-1, 0) with the anchor on (3, 3) lands on
    // (2, 3). The result can reach off the board, so callers check the range themselves.
    static CellSet Footprint(const Pattern& piece, int x, int y) {
        CellSet cells;
        for (const CellData& cell : piece.PatternDatum().cellData) {
            cells.insert({x + cell.x, y + cell.y});
        }
        return cells;
    }

    // The first anchor, scanning from the bottom-left, where the piece fits on the board as
    // it stands without completing a row or a column (so nothing is cleared away).
    std::pair<int, int> QuietPlaceFor(const Pattern& piece) {
        const CellSet filled = FilledCells();
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const CellSet cells = Footprint(piece, x, y);
                const bool fits = std::all_of(cells.begin(), cells.end(), [&](const auto& c) {
                    return c.first >= 0 && c.first < 8 && c.second >= 0 && c.second < 8 && !filled.contains(c);
                });
                // The fit is tested first because CompletesALine counts coordinates without
                // checking their range: a cell at (8, 0) would count towards row 0.
                if (fits && !CompletesALine(filled, cells)) {
                    return {x, y};
                }
            }
        }
        // A function that returns a value cannot use the fatal assertions, so the failure is
        // recorded here and (0, 0) only lets the caller carry on.
        ADD_FAILURE() << "no quiet place for the piece";
        return {0, 0};
    }

    // The board set is taken by value, so the piece can be merged in without changing the caller's
    // copy. A set holds each coordinate once, so a count of 8 means the line is full: seven cells
    // in row 0 plus one added at the gap.
    static bool CompletesALine(CellSet filled, const CellSet& added) {
        filled.insert(added.begin(), added.end());
        for (int line = 0; line < 8; ++line) {
            int inRow = 0;
            int inColumn = 0;
            for (const auto& [x, y] : filled) {
                inRow += y == line ? 1 : 0;
                inColumn += x == line ? 1 : 0;
            }
            if (inRow == 8 || inColumn == 8) {
                return true;
            }
        }
        return false;
    }
};

// Quiet places keep the arithmetic simple. With no line cleared, the score is the number of cells
// laid, and the occupied cells are exactly the old ones plus the footprint.
TEST_P(ScenarioDragTest, EachDrawnPieceLandsOnTheBoardCellsUnderIt) {
    int expectedScore = 0;
    for (int slot = 0; slot < 3; ++slot) {
        // The slot is looked up in each round and checked before use, because the place depends on
        // the shape that was drawn for it.
        Pattern* piece = PieceInSlot(slot);
        ASSERT_NE(piece, nullptr) << "slot " << slot;
        const auto [x, y] = QuietPlaceFor(*piece);
        // This has to be taken before the drag, since the check below compares each board cell
        // with the earlier state plus the footprint.
        const CellSet before = FilledCells();
        const CellSet footprint = Footprint(*piece, x, y);

        Drag(slot, x, y, UsesTouch());

        ASSERT_TRUE(piece->IsPlaced()) << "slot " << slot << " onto " << x << ", " << y;
        for (GridCell* cell : board_->GridCells()) {
            const bool underPiece = footprint.contains({cell->X, cell->Y});
            // All cells are checked, not just those under the piece, so a stray extra cell or a
            // lost old one fails as well.
            EXPECT_EQ(cell->IsPlaced, underPiece || before.contains({cell->X, cell->Y})) << cell->gameObject().name();
            if (underPiece) {
                ASSERT_NE(cell->Cell, nullptr);
                EXPECT_EQ(cell->Cell->Pattern, piece);
                EXPECT_EQ(cell->Cell->GridCell, cell);
                // A placed cell keeps its coordinates relative to the piece: with the anchor on
                // (2, 0), the board cell (3, 0) holds the piece cell with X 1 and Y 0.
                EXPECT_EQ(cell->Cell->X, cell->X - x);
                EXPECT_EQ(cell->Cell->Y, cell->Y - y);
                // The piece cell sits exactly on its board cell.
                const engine::Vector3 drawn = cell->Cell->transform().position();
                EXPECT_NEAR(drawn.x, cell->transform().position().x, 1e-4F);
                EXPECT_NEAR(drawn.y, cell->transform().position().y, 1e-4F);
            }
        }
        expectedScore += static_cast<int>(footprint.size());
    }
    Frames(30);  // the score counts up
    EXPECT_EQ(board_->currentScoreText->text, std::to_string(expectedScore));
    // All three used: three fresh pieces wait in the slots.
    EXPECT_EQ(board_->SpawnPatterns().size(), 3U);
}

TEST_P(ScenarioDragTest, CompletingARowClearsItWithEffectsThatFreeThemselves) {
    // The bar reaches from x -2 to 1 around its anchor, so anchors at x 2 and 6 cover 0 to 3 and 4
    // to 7. Together they fill row 0 exactly, while the third piece stays in its slot.
    const Shape bar4{{-2, 0}, {-1, 0}, {0, 0}, {1, 0}};
    ReplacePieces({bar4, bar4, {{0, 0}}});

    Drag(0, 2, 0, UsesTouch());
    Drag(1, 6, 0, UsesTouch());

    for (int x = 0; x < 8; ++x) {
        EXPECT_TRUE(BoardCell(x, 0)->IsEmpty()) << x;
    }
    Frames(150);                                      // effects, praise and the point text have played out
    EXPECT_EQ(board_->currentScoreText->text, "18");  // 4 + 4 cells and the one-line bonus 10
    // Without this check the loop below could pass on an empty pool, with no bloom ever having
    // been made.
    ASSERT_NE(board_->bloomEffects.size(), 0U);
    for (const EffectPool* pool :
         {&board_->bloomEffects, &board_->blockBreakEffects, &board_->dustEffects, &board_->pointCollectionTexts}) {
        for (const auto& effect : pool->Members()) {
            // Each member must still exist and be inactive: a finished effect is switched off and
            // stays in its pool rather than being destroyed.
            ASSERT_TRUE(effect);
            EXPECT_FALSE(effect->activeSelf()) << effect->name();
        }
    }
}

// Runs each test above once per pointer kind, with the kind in the test name.
INSTANTIATE_TEST_SUITE_P(Pointer, ScenarioDragTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Touch" : "Mouse"; });

}  // namespace
}  // namespace game::testing
