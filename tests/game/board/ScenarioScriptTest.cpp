// Replaying a script of drags on the whole scene, as `blockpuzzle --headless --script`
// does: each "drag SLOT X Y" lands the slot's piece with its anchor on board cell X, Y.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/SceneSetup.h"
#include "app/Script.h"
#include "game/scene/GameSceneFixture.h"
#include "game/storage/PreferenceManager.h"

namespace game::testing {
namespace {

class ScenarioScriptTest : public GameSceneFixture {
protected:
    // Parses the text with the scene's commands and runs it to its end.
    void Run(const std::string& text, int maxFrames = 3000) {
        app::Script script;
        AddSceneCommands(script);
        std::string error;
        ASSERT_TRUE(script.Parse(text, "test", &error)) << error;
        script.SetPointerSink(app::Script::SinkFor(backend_));
        app::App::RunLoop(*scene_, &script, maxFrames);
        EXPECT_TRUE(script.finished());
    }
};

TEST_F(ScenarioScriptTest, DragLinesLandPiecesOnTheNamedCells) {
    const auto pieces = ReplacePieces({{{-1, 0}, {0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 0}}});
    const std::filesystem::path shot = std::filesystem::temp_directory_path() / "bp-scenario-script.png";
    std::filesystem::remove(shot);

    // Back to back, no waits: a drag ends once its move has settled.
    Run("drag 0 3 3\n"
        "drag 1 5 5\n"
        "drag 2 9 9   # no such cell: skipped, the script goes on\n"
        "screenshot " +
        shot.string() +
        "\n"
        "wait 1\n"
        "quit\n");

    const std::set<std::pair<int, int>> expected{{2, 3}, {3, 3}, {4, 3}, {5, 5}, {6, 5}, {5, 6}, {6, 6}};
    for (GridCell* cell : board_->GridCells()) {
        EXPECT_EQ(cell->IsPlaced, expected.contains({cell->X, cell->Y})) << cell->gameObject().name();
    }
    EXPECT_EQ(BoardCell(3, 3)->Cell->Pattern, pieces[0]);
    EXPECT_EQ(BoardCell(6, 6)->Cell->Pattern, pieces[1]);
    EXPECT_FALSE(pieces[2]->IsPlaced());
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(shot);
}

TEST_F(ScenarioScriptTest, ABadDragLineIsRefusedBeforeTheRun) {
    struct Case {
        const char* line;
        const char* reason;
    };
    for (const Case& c : {Case{"drag 3 1 1", "SLOT must be 0, 1 or 2"}, Case{"drag -1 1 1", "SLOT must be 0, 1 or 2"},
                          Case{"drag 0 1", "takes 3 arguments"}, Case{"drag 0 1 1 1", "takes 3 arguments"},
                          Case{"drag a 1 1", "whole number"}, Case{"drag 0 1.5 1", "whole number"}}) {
        app::Script script;
        AddSceneCommands(script);
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("wait 1\n") + c.line + "\n", "bad", &error)) << c.line;
        EXPECT_NE(error.find("script bad:2:"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
    }
}

// What a replay leaves behind, folded into one number: every board cell (filled, its type
// and colour), every waiting piece (its id, colour and cells), the score and the chest.
std::uint64_t Digest(GameBoard& board) {
    std::uint64_t hash = 1469598103934665603ULL;
    const auto mix = [&hash](std::int64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            hash = (hash ^ static_cast<std::uint64_t>((value >> (8 * byte)) & 0xFF)) * 1099511628211ULL;
        }
    };
    for (GridCell* cell : board.GridCells()) {
        mix(cell->IsFilled() ? 1 + cell->Cell->Type() * 16 + cell->Cell->Pattern->HighlightSpriteIndex() : 0);
    }
    for (Pattern* piece : board.SpawnPatterns()) {
        mix(piece->PatternDatum().id);
        mix(piece->PatternDatum().spriteIndex);
        for (const CellData& cell : piece->PatternDatum().cellData) {
            mix(cell.type * 100 + (cell.x + 2) * 10 + cell.y + 2);
        }
    }
    mix(PreferenceManager::CurrentScore());
    mix(board.CurrentChestValue);
    return hash;
}

// A fixed seed and a fixed script always play the same game: any change to the draw, the
// matching, the clearing or the scoring changes this digest, and so does a change to how many
// particles an effect bursts (they draw from the same random source). When such a change is
// meant, replay it, look at the game, and write down the new digest.
TEST_F(ScenarioScriptTest, TheGoldenReplayEndsOnTheSameBoard) {
    std::string text;
    // Every board cell once, in a scattered order (5 is prime to 64), for each slot in turn;
    // a drag whose piece does not fit there is skipped.
    for (int k = 0; k < 3 * 64; ++k) {
        const int cell = (k * 5) % 64;
        text +=
            "drag " + std::to_string(k % 3) + " " + std::to_string(cell % 8) + " " + std::to_string(cell / 8) + "\n";
    }
    Run(text + "wait 2s\nquit\n", 60000);

    EXPECT_EQ(PreferenceManager::CurrentScore(), 54);
    EXPECT_EQ(Digest(*board_), 13368254734334781492ULL);
}

}  // namespace
}  // namespace game::testing
