// The clearing rule on its own, on board cells made without any scene: which cells a move
// clears, from where, in which direction, and how many lines it counts.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "game/board/Cell.h"
#include "game/board/Clearing.h"
#include "game/board/GridCell.h"
#include "game/board/Pattern.h"

namespace game {
namespace {

constexpr int kSize = 8;

// An 8 x 8 board in Index order. A filled cell holds a piece cell of one of two stand-in
// pieces, a NORMAL one and a LOCK one (each cell finds its type through its piece).
class ClearingTest : public ::testing::Test {
protected:
    ClearingTest() {
        for (int type : {CellData::NORMAL, CellData::LOCK}) {
            auto datum = std::make_unique<PatternData>();
            datum->cellData.push_back(CellData{type, 0, 0});
            pieces_[type].SetPatternDatum(std::move(datum));
        }
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                auto& cell = grid_.emplace_back(std::make_unique<GridCell>());
                cell->X = x;
                cell->Y = y;
                cell->Index = y * kSize + x;
                board_.push_back(cell.get());
            }
        }
    }

    GridCell* At(int x, int y) { return board_[static_cast<std::size_t>(y * kSize + x)]; }
    void Fill(int x, int y, int type = CellData::NORMAL) {
        auto& cell = cells_.emplace_back(std::make_unique<Cell>());
        cell->Pattern = &pieces_[type];
        At(x, y)->Cell = cell.get();
        At(x, y)->IsPlaced = true;
    }
    static std::set<std::pair<int, int>> Where(const std::vector<GridCell*>& cells) {
        std::set<std::pair<int, int>> where;
        for (const GridCell* cell : cells) {
            where.insert({cell->X, cell->Y});
        }
        return where;
    }

    std::array<Pattern, 2> pieces_;
    std::vector<std::unique_ptr<Cell>> cells_;
    std::vector<std::unique_ptr<GridCell>> grid_;
    std::vector<GridCell*> board_;
};

// Columns 3 and 5 completed by the placed cells (3, 5) and (5, 6): (5, 5) shares row 5 with
// the first and runs right of it, (3, 6) shares row 6 with the second and runs left.
TEST_F(ClearingTest, CellsLevelWithAnotherOriginRunSidewaysFromIt) {
    for (int y = 0; y < kSize; ++y) {
        Fill(3, y);
        Fill(5, y);
    }
    Clearing clearing(board_, kSize);
    clearing.AddLinesThrough({At(3, 5), At(5, 6)}, false);
    clearing.SortIntoDirections();
    clearing.SortOutwards();

    EXPECT_EQ(clearing.Origins(), (std::vector<GridCell*>{At(3, 5), At(5, 6)}));
    EXPECT_EQ(clearing.Right(), std::vector<GridCell*>{At(5, 5)});
    EXPECT_EQ(clearing.Left(), std::vector<GridCell*>{At(3, 6)});
    EXPECT_EQ(clearing.Top(), (std::vector<GridCell*>{At(3, 7), At(5, 7)}));
    // Downwards from the piece: nearest first.
    EXPECT_EQ(clearing.Bottom().front(), At(3, 4));
    EXPECT_EQ(clearing.LineCount(), 4);
    EXPECT_EQ(clearing.Removable().size(), 16U);
    EXPECT_EQ(clearing.InRemovalOrder().size(), 16U);  // every cell once
}

TEST_F(ClearingTest, ALockKeepsItsLineFromCompletingAndACrossLaserClearsAroundIt) {
    for (int x = 0; x < kSize; ++x) {
        Fill(x, 2, x == 4 ? CellData::LOCK : CellData::NORMAL);
    }
    std::vector<GridCell*> row;
    for (int x = 0; x < kSize; ++x) {
        row.push_back(At(x, 2));
    }
    EXPECT_FALSE(Clearing::IsLineComplete(row, kSize));

    Clearing ordinary(board_, kSize);
    ordinary.AddLinesThrough({At(0, 2)}, false);
    EXPECT_TRUE(ordinary.Removable().empty());
    EXPECT_TRUE(ordinary.Origins().empty());

    // A laser at (6, 5) reaches row 5 (empty but for it) and column 6, which holds (6, 2).
    Fill(6, 5);
    Fill(6, 7, CellData::LOCK);
    Clearing laser(board_, kSize);
    laser.AddLinesThrough({At(6, 5)}, true);
    laser.SortIntoDirections();
    EXPECT_EQ(Where(laser.Removable()), (std::set<std::pair<int, int>>{{6, 5}, {6, 2}}));
    EXPECT_EQ(laser.Bottom(), std::vector<GridCell*>{At(6, 2)});
    EXPECT_EQ(laser.LineCount(), 1);
}

TEST_F(ClearingTest, AHammeredCellAloneIsItsOwnOriginAndCountsNoLine) {
    Fill(2, 2);
    Clearing clearing(board_, kSize);
    clearing.AddOrigin(At(2, 2));
    clearing.AddOrigin(At(2, 2));
    clearing.AddLinesThrough({}, false);
    clearing.SortIntoDirections();
    EXPECT_EQ(clearing.InRemovalOrder(), std::vector<GridCell*>{At(2, 2)});
    EXPECT_EQ(clearing.LineCount(), 0);
}

}  // namespace
}  // namespace game
