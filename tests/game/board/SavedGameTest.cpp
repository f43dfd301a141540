// The saved game: written after each settled move key for key, restored whole when play
// starts again, and refused whole (a fresh game instead) when any part of it does not fit.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/board/BoardFixture.h"
#include "game/board/SavedGame.h"
#include "game/storage/PreferenceManager.h"

namespace game::test {
namespace {

using Shape = std::vector<std::pair<int, int>>;

// The fixture works on a real board built from a small level, with PreferenceManager as the store
// that outlives a scene. Tests play or arrange a position, change the stored text where needed,
// then reopen the app and compare what comes back.
class SavedGameTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Build(Level());
    }

    // Both pools hold two pieces; a piece for scores of 100 and more stays out of a new game.
    static std::string Level() {
        // Pieces 1 and 2 share one pool and 3 and 4 the other, so two slots drawing from the same
        // pool can still take different ids. Piece 5 is the marker for a wrong starting score: it
        // can appear among the waiting pieces only if the draw ran with a score of at least 100.
        return LevelText(8, {Entry(1, {{0, 0}}), Entry(2, {{0, 0}, {1, 0}}), Entry(3, {{0, 0}, {0, 1}}, 1),
                             Entry(4, {{0, 0}, {1, 1}}, 1), Entry(5, {{0, 0}, {1, 0}, {2, 0}}, 0, 100)});
    }

    // The app closed and started again on the same store.
    void Reopen() {
        // Only the scene side is rebuilt. The stored preferences are left alone, since they are
        // what a restart has to work from. Pieces and cells fetched before this call belong to the
        // old scene, so tests look them up again through board afterwards.
        fillers.clear();
        scene = std::make_unique<engine::Scene>(&backend);
        Build(Level());
    }

    // What a player sees of the board and the slots, cell by cell.
    std::string Picture() {
        // Comparing one dumped string checks the whole state at once. An empty board cell is
        // written as null rather than left out, so each entry keeps its position and a piece
        // restored one cell away gives a different picture.
        nlohmann::json picture;
        for (GridCell* cell : board->GridCells()) {
            picture["board"].push_back(cell->IsFilled() ? nlohmann::json{cell->Cell->Type(), ShownOf(cell->Cell)}
                                                        : nlohmann::json());
        }
        for (Pattern* piece : board->SpawnPatterns()) {
            nlohmann::json cells;
            for (Cell* cell : piece->Cells()) {
                cells.push_back({cell->Id, cell->Type(), ShownOf(cell)});
            }
            picture["waiting"].push_back({piece->SpawnPoint()->id, piece->PatternDatum().id, cells});
        }
        picture["score"] = PreferenceManager::CurrentScore();
        picture["chest"] = board->CurrentChestValue;
        return picture.dump();
    }
    // A cell without a sprite gives an empty name, so the picture records that state too instead
    // of following a null pointer.
    static std::string ShownOf(Cell* cell) {
        const engine::SpritePtr& sprite = cell->SpriteRenderer()->sprite;
        return sprite ? sprite->name() : "";
    }

    // A move that leaves a partly cleared piece: an L whose foot completes row 0.
    void PlayAMoveThatClearsPartOfAPiece() {
        // The L covers (0, 0), (0, 1) and (1, 0). With single cells already on x 2 to 7 of row 0,
        // its two foot cells complete the row and are cleared, which leaves (0, 1). Two pieces
        // still wait afterwards, so the position holds both placed and waiting pieces.
        ReplaceWaiting({{{0, 0}, {0, 1}, {1, 0}}, {{0, 0}}, {{0, 0}, {1, 0}}});
        for (int x = 2; x < 8; ++x) {
            Pattern* filler = Spawn({{0, 0}}, 4, 1);
            Land(filler, x, 0);
            DropAndSettle(filler);
        }
        // The L was first in the replacement list, so it is taken from the front once the fillers
        // have been dropped.
        Pattern* piece = board->SpawnPatterns().front();
        Land(piece, 0, 0);
        DropAndSettle(piece);
    }

    // All three conditions are needed to tell a fresh game from a half-restored one: after the L
    // move a cell is filled, only two pieces wait and the score is above zero, so any of these
    // leaking through makes this false.
    bool IsFreshGame() {
        int placed = 0;
        for (GridCell* cell : board->GridCells()) {
            placed += cell->IsFilled() ? 1 : 0;
        }
        return placed == 0 && board->SpawnPatterns().size() == 3U && PreferenceManager::CurrentScore() == 0;
    }
};

// The text stored by the move itself is compared with a new capture of the live board, then parsed
// and written again. Comparing text rather than fields makes key order and number formatting part
// of the check.
TEST_F(SavedGameTest, TheSavedGameIsTheRecordKeyForKeyAndReadsBackEqual) {
    PlayAMoveThatClearsPartOfAPiece();
    const std::string text = PreferenceManager::GameProgressDataJson();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text, SavedGame::Write(SavedGame::Capture(*board)));
    const std::optional<GameProgressData> read = PreferenceManager::GameProgressData();
    ASSERT_TRUE(read);
    EXPECT_EQ(SavedGame::Write(*read), text);

    // The keys, in their order.
    const std::regex shape(
        R"(^\{"currentChestValue":\d+,"score":\d+,"patternDataPreferences":\[\{"patternData":\{"id":-?\d+,)"
        R"("spriteIndex":-?\d+,"isMagicPattern":(true|false),"frequency":-?\d+,"minBestScore":-?\d+,"cellData":\[)"
        R"(\{"type":\d,"x":-?\d,"y":-?\d\}.*\]\},"spawnId":\d+,"isPlaced":(true|false),"isEnablePattern":(true|false),)"
        R"("position":\{"x":[-0-9.e]+,"y":[-0-9.e]+\},"cellPreferences":\[\{"id":\d+,"X":-?\d,"Y":-?\d,"gridIndex":-?\d+,)"
        R"("cellData":\{"type":\d,"x":-?\d,"y":-?\d\}\})");
    // The pattern is anchored at the start only. It fixes the keys up to the first cell entry of
    // the first piece and leaves the rest free, because the number of cells and pieces varies.
    EXPECT_TRUE(std::regex_search(text, shape)) << text;
}

TEST_F(SavedGameTest, AClosedGameComesBackExactlyWithOnlyTheRemainingCells) {
    PlayAMoveThatClearsPartOfAPiece();
    board->SetChestProgress(2);
    // The chest was changed outside a move, so the save is requested here. The picture must be
    // taken from this same state, or it would differ from what the store holds.
    board->UpdateGameProgressData();
    const std::string before = Picture();
    // The L kept its upright cell only: (0, 1) is still on the board.
    ASSERT_TRUE(At(0, 1)->IsFilled());
    // The live cells and the piece's own data must both have shrunk from three to one. The save
    // carries cell entries beside the pattern data, and a record where the two disagree is
    // refused.
    ASSERT_EQ(At(0, 1)->Cell->Pattern->Cells().size(), 1U);
    ASSERT_EQ(At(0, 1)->Cell->Pattern->PatternDatum().cellData.size(), 1U);

    Reopen();
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(At(0, 1)->Cell->Pattern->Cells().size(), 1U);
    EXPECT_FALSE(board->IsEventPause());
}

TEST_F(SavedGameTest, TheSameGameSavedAgainIsWrittenOnlyWhenTheStoreNoLongerHoldsIt) {
    PlayAMoveThatClearsPartOfAPiece();
    // Counts the log lines that announce a write during one save, so the test depends on that
    // wording. Each search starts one character past the last hit, which lets the loop move on and
    // end.
    auto writes = [&](const std::function<void()>& save) {
        testing::internal::CaptureStderr();
        save();
        const std::string log = testing::internal::GetCapturedStderr();
        std::size_t count = 0;
        for (std::size_t at = log.find("saved game writing"); at != std::string::npos;
             at = log.find("saved game writing", at + 1)) {
            ++count;
        }
        return count;
    };
    const std::string saved = PreferenceManager::GameProgressDataJson();
    ASSERT_FALSE(saved.empty()) << "saved as the move settled";
    EXPECT_EQ(writes([&] { board->UpdateGameProgressData(); }), 0U) << "the store holds it";

    // The board is unchanged here, so a check against its own memory of the last save would skip
    // the write. One write is expected because the comparison has to be with the store.
    PreferenceManager::ClearGameProgressData();  // gone behind the board's back
    EXPECT_EQ(writes([&] { board->UpdateGameProgressData(); }), 1U);
    EXPECT_EQ(PreferenceManager::GameProgressDataJson(), saved);
    board->SetChestProgress(1);
    EXPECT_EQ(writes([&] { board->UpdateGameProgressData(); }), 1U) << "a changed game";
    EXPECT_NE(PreferenceManager::GameProgressDataJson(), saved);
}

TEST_F(SavedGameTest, ANewGameStartsFromZeroWhateverTheLastRunStored) {
    PreferenceManager::SetCurrentScore(500);
    PreferenceManager::ClearGameProgressData();
    // The draw is random, so a single run could miss piece 5 by luck. Five runs of three pieces
    // make a draw based on the old score far likelier to show.
    for (int run = 0; run < 5; ++run) {
        Reopen();
        EXPECT_EQ(currentScoreText->text, "0");
        for (Pattern* piece : board->SpawnPatterns()) {
            EXPECT_NE(piece->PatternDatum().id, 5) << "drawn for a score of 500";
        }
        // The old score is put back and the saved game removed before the next round, because the
        // new game has just started from zero.
        PreferenceManager::SetCurrentScore(500);
        PreferenceManager::ClearGameProgressData();
    }
}

TEST_F(SavedGameTest, ARestartThenACloseLeavesNoSavedGame) {
    PlayAMoveThatClearsPartOfAPiece();
    // The store is checked straight after the restart and again through a reopen, so the old
    // position can neither stay stored nor return.
    board->OnRestart();
    EXPECT_TRUE(PreferenceManager::GameProgressDataJson().empty());
    Reopen();
    EXPECT_TRUE(IsFreshGame());
}

TEST_F(SavedGameTest, ASavedGameWithNoFitComesBackDimmedWithoutAGameOver) {
    // Every cell filled but two apart, the waiting pieces all two cells long.
    ReplaceWaiting({});
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The holes at (0, 1) and (5, 2) do not touch, so no two-cell piece fits in either
            // direction. The other 62 cells are filled, and full rows stay because the pieces are
            // landed without being dropped and settled.
            if ((x == 0 && y == 1) || (x == 5 && y == 2)) {
                continue;
            }
            Pattern* piece = Spawn({{0, 0}}, 3, 1);
            Land(piece, x, y);
            // Taking the filler off the waiting list leaves it on the board only, so the three
            // pieces set below are the only ones waiting when the game is saved.
            std::erase(board->SpawnPatterns(), piece);
        }
    }
    ReplaceWaiting({{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {1, 0}}});
    board->UpdateGameProgressData();

    Reopen();
    // Running many frames gives a delayed game over or second-chance panel time to appear before
    // the checks that neither did.
    Frames(400);
    EXPECT_FALSE(board->IsGameEnd());
    EXPECT_FALSE(board->rechance->activeSelf());
    EXPECT_FALSE(board->IsEventPause());
    ASSERT_EQ(board->SpawnPatterns().size(), 3U);
    for (Pattern* piece : board->SpawnPatterns()) {
        EXPECT_LT(piece->Cells().front()->SpriteRenderer()->color.a, 1.0F);
    }
}

struct BadSave {
    const char* name;
    // Each damage breaks one rule of an otherwise good record. For example, gridIndex 64 is one
    // past the last of the 64 cells, and spawnId 3 is one past the last of the slots 0 to 2.
    std::function<void(nlohmann::json&)> damage;  // applied to a good saved game
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const BadSave& c, std::ostream* out) { *out << c.name; }

// Returns a reference into the save, so the caller's edits change the record itself. If no piece
// is placed it throws, which fails the test rather than leaving the record undamaged.
nlohmann::json& PlacedPiece(nlohmann::json& save) {
    for (nlohmann::json& piece : save["patternDataPreferences"]) {
        if (piece["isPlaced"] == true) {
            return piece;
        }
    }
    throw std::runtime_error("no placed piece");
}

class SavedGameBadTest : public SavedGameTest, public ::testing::WithParamInterface<BadSave> {};

TEST_P(SavedGameBadTest, IsLoggedAndGivesAFreshGame) {
    PlayAMoveThatClearsPartOfAPiece();
    nlohmann::json save = nlohmann::json::parse(PreferenceManager::GameProgressDataJson());
    GetParam().damage(save);
    // The NotJson case replaces the whole value with a JSON string. Its raw content is stored,
    // since dump would add quotes and escapes and turn the broken text into valid JSON.
    PreferenceManager::SetGameProgressDataJson(save.is_string() ? save.get<std::string>() : save.dump());

    ::testing::internal::CaptureStderr();
    Reopen();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsFreshGame());
    EXPECT_NE(log.find("saved game"), std::string::npos) << log;
    // A successful restore also logs a line containing "saved game", so the check above needs this
    // one to show that the line was a refusal.
    EXPECT_EQ(log.find("saved game restored"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SavedGameBadTest,
    ::testing::Values(
        BadSave{"NotJson", [](nlohmann::json& s) { s = std::string("{\"score\": 3,"); }},
        BadSave{"WrongType", [](nlohmann::json& s) { s["score"] = "many"; }},
        BadSave{"SpawnIdOutOfRange", [](nlohmann::json& s) { s["patternDataPreferences"].back()["spawnId"] = 3; }},
        BadSave{"NegativeSpawnId", [](nlohmann::json& s) { s["patternDataPreferences"].back()["spawnId"] = -1; }},
        BadSave{"GridIndexOffTheBoard",
                [](nlohmann::json& s) { PlacedPiece(s)["cellPreferences"][0]["gridIndex"] = 64; }},
        BadSave{"GridIndexUsedTwice",
                [](nlohmann::json& s) {
                    nlohmann::json& waiting = s["patternDataPreferences"][1];
                    waiting["isPlaced"] = true;
                    // PlacedPiece returns the first match and entry 1 is marked placed by now, so
                    // the piece that was really placed has to come earlier in the list for its
                    // index to be the one copied.
                    waiting["cellPreferences"][0]["gridIndex"] = PlacedPiece(s)["cellPreferences"][0]["gridIndex"];
                }},
        BadSave{"OneCellEntryMissing",
                [](nlohmann::json& s) { PlacedPiece(s)["cellPreferences"] = nlohmann::json::array(); }},
        BadSave{
            "UnknownCellType",
            [](nlohmann::json& s) { s["patternDataPreferences"].back()["patternData"]["cellData"][0]["type"] = 9; }},
        BadSave{"CellOffTheLayout",
                [](nlohmann::json& s) { s["patternDataPreferences"].back()["patternData"]["cellData"][0]["x"] = 3; }},
        BadSave{"CellEntryForAnotherSlot",
                [](nlohmann::json& s) { s["patternDataPreferences"].back()["cellPreferences"][0]["id"] = 0; }}),
    [](const ::testing::TestParamInfo<BadSave>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
