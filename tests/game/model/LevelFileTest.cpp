/*
 * Checks how level text becomes a GridData, and which levels are turned away before a board is
 * built from them. Level and Entry assemble JSON, LoadGridData parses and validates it, and a
 * refusal comes back as an empty optional with the reason in the error string. Many refusals
 * concern the draw: the waiting slots need different ids, so the pools must offer enough of them
 * at every score. The last tests go through LoadLevelText, which reads the level file from the
 * content folder, and they restore the global content path afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Application.h"
#include "game/model/Model.h"
#include "tests/support/TempDataFolder.h"

namespace game {
namespace {

// A level text with the given board size and catalogue entries (JSON objects).
std::string Level(const std::vector<std::string>& entries, int rows = 8, int columns = 8) {
    // Entries are pasted in as they are, so a case can pass any JSON object, including ones Entry
    // cannot make. An empty list gives an empty patternData array, which is how the empty
    // catalogue case is built.
    std::string text =
        R"({"noOfRow":)" + std::to_string(rows) + R"(,"noOfColumn":)" + std::to_string(columns) + R"(,"patternData":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += (i == 0 ? "" : ",") + entries[i];
    }
    return text + "]}";
}

// The defaults give a one-cell piece that is available from score 0 and belongs to the first two
// slots. A frequency other than 0 puts it in the third slot's pool. Cell type and spriteIndex are
// left out, so the loader's defaults apply.
std::string Entry(int id, const std::string& cells = R"([{"x":0,"y":0}])", int frequency = 0, int minBestScore = 0) {
    return R"({"id":)" + std::to_string(id) + R"(,"frequency":)" + std::to_string(frequency) + R"(,"minBestScore":)" +
           std::to_string(minBestScore) + R"(,"cellData":)" + cells + "}";
}

TEST(LevelFileTest, ReadsAGoodLevel) {
    // The third entry carries an unknown key, "note", which must be ignored, and the cells of the
    // second reach below the anchor, which the layout allows.
    const std::string text = Level({
        Entry(1, R"([{"type":0,"x":0,"y":0},{"type":0,"x":1,"y":0}])"),
        Entry(2, R"([{"type":0,"x":0,"y":-1},{"type":0,"x":0,"y":0}])"),
        R"({"id":3,"spriteIndex":4,"isMagicPattern":false,"frequency":7,"minBestScore":0,"cellData":[{"x":0,"y":0}],"note":"big"})",
        Entry(4, R"([{"x":0,"y":0}])", 1),
    });
    std::string error;
    const std::optional<GridData> grid = LoadGridData(text, &error);
    ASSERT_TRUE(grid) << error;
    EXPECT_EQ(grid->noOfRow, 8);
    EXPECT_EQ(grid->noOfColumn, 8);
    ASSERT_EQ(grid->patternData.size(), 4U);
    // CellData lists type, x and y in that order, so {0, 0, -1} is a cell of type 0 directly below
    // the anchor.
    EXPECT_EQ(grid->patternData[1].cellData, (std::vector<CellData>{{0, 0, -1}, {0, 0, 0}}));
    EXPECT_EQ(grid->patternData[2].spriteIndex, 4);
    EXPECT_EQ(grid->patternData[2].frequency, 7);
    // The first entry has no spriteIndex, so it keeps the default of -1.
    EXPECT_EQ(grid->patternData[0].spriteIndex, -1);
}

// The text is an owned string because most cases assemble it at run time. The message is only a
// fragment, so a case pins the part that names the problem and leaves the rest of the wording
// free.
struct BadLevel {
    const char* name;
    std::string text;
    const char* message;  // part of the message the loader must give
};

TEST(LevelFileTest, RefusesLevelsTheBoardCannotUseWithAMessageNamingTheProblem) {
    const std::string two = Entry(1) + "," + Entry(2);
    // The draw cases turn on score thresholds. With ids 1 and 2 for the first two slots from 300
    // and 500, scores below 300 leave that pool empty and the whole catalogue is used. At 300 the
    // pool holds id 1 alone, slot 0 takes it and slot 1 has nothing different to draw. From 500
    // there would be two ids again, but one bad range is enough to refuse the level.
    const std::vector<BadLevel> cases{
        {"not JSON", "{\"noOfRow\": 8,", "level file: "},
        {"wrong type", R"({"noOfRow":"8","noOfColumn":8,"patternData":[]})", "level file: "},
        {"fractional size", R"({"noOfRow":8.5,"noOfColumn":8,"patternData":[]})", "level file: "},
        {"empty catalogue", Level({}), "level file: the piece catalogue (patternData) is empty"},
        {"no catalogue key", R"({"noOfRow":8,"noOfColumn":8})", "catalogue (patternData) is empty"},
        {"not square", Level({Entry(1), Entry(2)}, 8, 7), "noOfRow 8 x noOfColumn 7"},
        {"no board", Level({Entry(1), Entry(2)}, 0, 0), "noOfRow 0 x noOfColumn 0"},
        {"negative board", Level({Entry(1), Entry(2)}, -3, -3), "must be square with at least one cell"},
        {"board too large", Level({Entry(1), Entry(2)}, 21, 21), "at most 20 x 20 cells, not 21 x 21"},
        {"board far too large", Level({Entry(1), Entry(2)}, 1200, 1200), "at most 20 x 20 cells"},
        {"nested far too deep", R"({"noOfRow":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "level file: JSON nested deeper than"},
        {"entry without cells", Level({Entry(1), Entry(12, "[]")}), "level file: entry 1 (id 12) has no cells"},
        {"cell off the layout", Level({Entry(1), Entry(2), Entry(3), Entry(12, R"([{"x":0,"y":0},{"x":3,"y":0}])")}),
         "level file: entry 3 (id 12): cell (3, 0) lies outside the 5 x 5 layout"},
        {"cell below the layout", Level({Entry(1), Entry(5, R"([{"x":0,"y":-3}])")}),
         "entry 1 (id 5): cell (0, -3) lies outside"},
        {"two cells on one slot",
         Level({Entry(6, R"([{"x":0,"y":0},{"x":1,"y":1},{"type":1,"x":1,"y":1}])"), Entry(2)}),
         "entry 0 (id 6): two cells on slot (1, 1)"},
        {"repeated id", Level({Entry(4), Entry(4, R"([{"x":0,"y":0},{"x":1,"y":0}])")}),
         "entry 1 (id 4) repeats the id of an earlier entry"},
        {"power-up entry", Level({Entry(1), R"({"id":2,"isMagicPattern":true,"cellData":[{"x":0,"y":0}]})"}),
         "entry 1 (id 2) is marked as a power-up piece"},
        {"one id for the first two slots",
         Level({Entry(1), Entry(2, R"([{"x":0,"y":0}])", 0, 100), Entry(3, R"([{"x":0,"y":0}])", 1)}),
         "at score 0 slot 1 can only draw id 1"},
        {"one id for the first two slots once a threshold passes",
         Level({Entry(1, R"([{"x":0,"y":0}])", 0, 300), Entry(2, R"([{"x":0,"y":0}])", 0, 500),
                Entry(3, R"([{"x":0,"y":0}])", 1), Entry(4, R"([{"x":0,"y":0}])", 1)}),
         "at score 300 slot 1 can only draw id 1"},
        // The first two slots draw from the whole catalogue here, so slot 1 may take the
        // third slot's only piece.
        {"one id for the third slot while the first two draw from everything",
         Level({Entry(1, R"([{"x":0,"y":0}])", 0, 100), Entry(2, R"([{"x":0,"y":0}])", 0, 100),
                Entry(9, R"([{"x":0,"y":0}])", 2)}),
         "at score 0 slot 2 can only draw id 9"},
    };
    for (const BadLevel& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // These checks do not stop the loop, so one run reports each case that fails, and the
        // trace above says which. The error string is new for each case, so no message carries
        // over from the last.
        EXPECT_FALSE(LoadGridData(c.text, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// These levels come close to the refused ones. In the first, from 100 the pools are {1, 2} and {3,
// 4}, and from 200 id 5 joins the first, so each slot still finds a different id. The check must
// not refuse a level merely because a pool is empty or holds one piece.
TEST(LevelFileTest, AcceptsEveryDrawThatCanFinish) {
    const std::vector<std::pair<const char*, std::string>> cases{
        // Below 100 both pools are empty and every slot draws from the whole catalogue.
        {"pools empty at some scores",
         Level({Entry(1, R"([{"x":0,"y":0}])", 0, 100), Entry(2, R"([{"x":0,"y":0}])", 0, 100),
                Entry(3, R"([{"x":0,"y":0}])", 5, 100), Entry(4, R"([{"x":0,"y":0}])", 5, 100),
                Entry(5, R"([{"x":0,"y":0}])", 0, 200)})},
        // Slot 1 always draws a frequency-0 piece, never the third slot's only one.
        {"one id for the third slot", Level({Entry(1), Entry(2), Entry(9, R"([{"x":0,"y":0}])", 2)})},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_TRUE(LoadGridData(text, &error)) << error;
    }
}

// Together with the refused 21 x 21 board this fixes the limit: 20 itself is allowed.
TEST(LevelFileTest, TheLargestBoardStillLoads) {
    std::string error;
    const std::optional<GridData> grid = LoadGridData(Level({Entry(1), Entry(2)}, 20, 20), &error);
    ASSERT_TRUE(grid) << error;
    EXPECT_EQ(grid->noOfRow, 20);
}

// The piece has cells at x 1 and 2 but none at (0, 0). It is loaded with both cells unchanged, and
// the only trace is a line in the log, so the error string is not where to look for it.
TEST(LevelFileTest, APieceWithoutAnAnchorCellIsOnlyWarnedAbout) {
    const std::string text = Level({Entry(1), Entry(7, R"([{"x":1,"y":0},{"x":2,"y":0}])")});
    std::string error;
    ::testing::internal::CaptureStderr();
    const std::optional<GridData> grid = LoadGridData(text, &error);
    // The capture is ended before the assertions, because a fatal one returns at once and would
    // leave stderr captured for the tests that follow.
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(grid) << error;
    EXPECT_EQ(grid->patternData[1].cellData.size(), 2U);
    EXPECT_NE(log.find("entry 1 (id 7) has no cell at (0, 0)"), std::string::npos) << log;
}

// The content path is global to the process, so the fixture remembers it and puts it back for
// later tests. The destructor body runs before the members are destroyed, so the path no longer
// points at the temporary folder when that goes away.
class LevelTextTest : public ::testing::Test {
protected:
    LevelTextTest() : previous_(engine::Application::contentPath()) {}
    ~LevelTextTest() override { engine::Application::SetContentPath(previous_); }
    // Called only by tests that need an empty folder. The others keep the path the process started
    // with and so read the shipped level.
    void UseEmptyContentFolder() { engine::Application::SetContentPath(folder_.path()); }

    std::filesystem::path previous_;
    testsupport::TempDataFolder folder_{"level-text", testsupport::TempDataFolder::Stores::Closed};
};

TEST_F(LevelTextTest, TheShippedLevelLoadsAndChecksOut) {
    std::string error;
    const std::string text = LoadLevelText(&error);
    // Empty text means the read failed, and stopping here shows the read error instead of a parse
    // error that follows from it.
    ASSERT_FALSE(text.empty()) << error;
    const std::optional<GridData> grid = LoadGridData(text, &error);
    ASSERT_TRUE(grid) << error;
    EXPECT_EQ(grid->noOfRow, grid->noOfColumn);
    EXPECT_FALSE(grid->patternData.empty());
}

// The same path is tried in three states: missing, a directory, and a regular file with a good
// level.
TEST_F(LevelTextTest, AMissingFileIsNamed) {
    UseEmptyContentFolder();
    std::string error;
    EXPECT_EQ(LoadLevelText(&error), "");
    EXPECT_NE(error.find("level file: cannot read"), std::string::npos) << error;
    EXPECT_NE(error.find("GameLevel.json"), std::string::npos) << error;

    // Something of the right name exists now but cannot be read as a file, so it needs a message
    // different from the one for a missing file.
    std::filesystem::create_directory(folder_ / "GameLevel.json");
    EXPECT_EQ(LoadLevelText(&error), "");
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    std::filesystem::remove(folder_ / "GameLevel.json");

    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before it is read back. The directory had to be removed first to free the name.
    std::ofstream(folder_ / "GameLevel.json") << Level({Entry(1), Entry(2)});
    error.clear();
    EXPECT_TRUE(LoadGridData(LoadLevelText(&error), &error)) << error;
}

}  // namespace
}  // namespace game
