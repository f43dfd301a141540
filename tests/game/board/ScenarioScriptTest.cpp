// Replaying a script of drags on the whole scene, as `blockpuzzle --headless --script`
// does: each "drag SLOT X Y" lands the slot's piece with its anchor on board cell X, Y.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/SceneSetup.h"
#include "app/Script.h"
#include "game/scene/GameSceneFixture.h"

namespace game::testing {
namespace {

class ScenarioScriptTest : public GameSceneFixture {
protected:
    // Parses the text with the scene's commands and runs it to its end.
    void Run(const std::string& text) {
        app::Script script;
        AddSceneCommands(script);
        std::string error;
        ASSERT_TRUE(script.Parse(text, "test", &error)) << error;
        script.SetPointerSink(app::Script::SinkFor(backend_));
        app::App::RunLoop(*scene_, &script, 3000);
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

}  // namespace
}  // namespace game::testing
