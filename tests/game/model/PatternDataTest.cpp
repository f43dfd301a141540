/*
 * Pins down how PatternData measures, copies and serialises a piece. The extents are worked out
 * from cellData, but the row and column ones are cached once a piece has cells, so the order of
 * asking and changing cells matters. The cache goes along with DeepClone and stays out of the
 * JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/model/Model.h"

namespace game {
namespace {

// Sets only the cells, so the other fields keep their defaults and no extent has been asked for
// yet.
PatternData Piece(std::vector<CellData> cells) {
    PatternData piece;
    piece.cellData = std::move(cells);
    return piece;
}

struct ExtentCase {
    const char* name;
    std::vector<CellData> cells;
    // The row and column values in these cases equal the farthest distance from the anchor plus
    // one, not the number of rows or columns covered: y from -2 to 1 gives 3, and y from 1 to 2
    // gives 3 as well. Without cells all six are 0.
    int maxRow, maxColumn, maxX, minX, maxY, minY;
};

TEST(PatternDataTest, ExtentsFollowTheCells) {
    const std::vector<ExtentCase> cases{
        {"single anchor", {{0, 0, 0}}, 1, 1, 0, 0, 0, 0},
        {"vertical bar at x 0", {{0, 0, -2}, {0, 0, -1}, {0, 0, 0}, {0, 0, 1}}, 3, 1, 0, 0, 1, -2},
        {"left-heavy row", {{0, -2, 0}, {0, -1, 0}, {0, 0, 0}, {0, 1, 0}}, 1, 3, 1, -2, 0, 0},
        {"corner square", {{0, 1, 1}, {0, 2, 1}, {0, 1, 2}, {0, 2, 2}}, 3, 3, 2, 1, 2, 1},
        {"no cells", {}, 0, 0, 0, 0, 0, 0},
    };
    for (const ExtentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PatternData piece = Piece(c.cells);
        EXPECT_EQ(piece.MaxRow(), c.maxRow);
        EXPECT_EQ(piece.MaxColumn(), c.maxColumn);
        EXPECT_EQ(piece.MaxX(), c.maxX);
        EXPECT_EQ(piece.MinX(), c.minX);
        EXPECT_EQ(piece.MaxY(), c.maxY);
        EXPECT_EQ(piece.MinY(), c.minY);
    }
}

TEST(PatternDataTest, RowAndColumnExtentsStayCachedWhileTheOthersFollowShrinkingCells) {
    PatternData piece = Piece({{0, -2, 0}, {0, 0, 0}, {0, 0, 2}});
    EXPECT_EQ(piece.MaxRow(), 3);
    EXPECT_EQ(piece.MaxColumn(), 3);

    piece.cellData = {{0, 0, 0}};  // the outer cells were cleared from the board
    // Worked out again, the single anchor cell would give 1. The 3 shows that the value from
    // before the change is kept, while MinX has moved from -2 to 0.
    EXPECT_EQ(piece.MaxRow(), 3);
    EXPECT_EQ(piece.MaxColumn(), 3);
    EXPECT_EQ(piece.MinX(), 0);
    EXPECT_EQ(piece.MaxY(), 0);
}

TEST(PatternDataTest, AnExtentFirstAskedOfAnEmptyPieceIsWorkedOutAgainLater) {
    PatternData piece;
    // A 0 from an empty piece must not be kept, or the cell at y 1 added next could not give 1 + 1
    // = 2.
    EXPECT_EQ(piece.MaxRow(), 0);
    piece.cellData = {{0, 0, 1}};
    EXPECT_EQ(piece.MaxRow(), 2);
}

TEST(PatternDataTest, DeepCloneCopiesEveryFieldAndOwnsItsCells) {
    PatternData entry = Piece({{CellData::NORMAL, 0, 0}, {CellData::NORMAL, 1, 0}, {CellData::NORMAL, 0, -2}});
    entry.PatternNumber = 2;
    entry.id = 17;
    entry.spriteIndex = -1;
    entry.frequency = 3;
    entry.minBestScore = 250;
    ASSERT_EQ(entry.MaxRow(), 3);  // fills the cache before the copy

    std::unique_ptr<PatternData> copy = entry.DeepClone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->PatternNumber, 2);
    EXPECT_EQ(copy->id, 17);
    EXPECT_EQ(copy->spriteIndex, -1);
    EXPECT_FALSE(copy->isMagicPattern);
    EXPECT_EQ(copy->frequency, 3);
    EXPECT_EQ(copy->minBestScore, 250);
    EXPECT_EQ(copy->cellData, entry.cellData);

    // This removes the cell at y -2, the only one off row 0. A copy without the cached value would
    // now answer 1.
    copy->cellData.erase(copy->cellData.begin() + 2);
    EXPECT_EQ(copy->MaxRow(), 3);  // the cache came along

    // The copy is changed in type, colour index and length, so a shared cell list would show up in
    // the checks on the original below.
    copy->cellData.front().type = CellData::LOCK;
    copy->spriteIndex = 5;
    copy->cellData.pop_back();
    EXPECT_EQ(entry.cellData.front().type, CellData::NORMAL);
    EXPECT_EQ(entry.cellData.size(), 3U);
    EXPECT_EQ(entry.spriteIndex, -1);
    EXPECT_EQ(entry.DeepClone()->cellData.front().type, CellData::NORMAL);  // copies stay apart from each other
}

TEST(PatternDataTest, JsonCarriesTheLevelKeysOnly) {
    PatternData piece = Piece({{CellData::LOCK, 1, -1}});
    piece.PatternNumber = 2;
    piece.id = 9;
    piece.spriteIndex = 3;
    piece.isMagicPattern = true;
    // Filling the cache before writing gives it the chance to appear among the keys if it were
    // ever serialised.
    ASSERT_EQ(piece.MaxRow(), 2);

    const nlohmann::json written = nlohmann::json::parse(engine::WriteRecord(piece));
    std::vector<std::string> keys;
    for (const auto& item : written.items()) {
        keys.push_back(item.key());
    }
    // Sorting makes the comparison depend on which keys exist and not on their order.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"cellData", "frequency", "id", "isMagicPattern", "minBestScore",
                                              "spriteIndex"}));
    EXPECT_EQ(written["cellData"], nlohmann::json::parse(R"([{"type":1,"x":1,"y":-1}])"));
    EXPECT_EQ(written["isMagicPattern"], true);

    std::string error;
    // The input offers a PatternNumber, a maxRow and an unknown colour, and all three must be
    // ignored: MaxRow below is 1, from the cell at y 0, and not 5. The cell gives only x, so its
    // type and y come from the defaults.
    const auto read = engine::ParseRecord<PatternData>(
        R"({"id":4,"cellData":[{"x":-1}],"PatternNumber":7,"maxRow":5,"colour":"red"})", &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->id, 4);
    EXPECT_EQ(read->spriteIndex, -1);   // missing keys keep their defaults
    EXPECT_EQ(read->PatternNumber, 0);  // never read from JSON
    EXPECT_EQ(read->MaxRow(), 1);
    EXPECT_EQ(read->cellData, (std::vector<CellData>{{CellData::NORMAL, -1, 0}}));
}

}  // namespace
}  // namespace game
