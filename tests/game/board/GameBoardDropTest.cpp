/*
 * Drops pieces on a board built in a scene and checks what each move does to the sounds, the
 * score, the chest and the cells. A test fills cells, places a piece with Land, then either calls
 * DropAndSettle to judge the finished move or OnPatternDropped to look at it before any frame has
 * run. In the second case frames are stepped until IsEventPause is false, since points for cleared
 * lines arrive late in the move. The feedback for a line count is also tested directly, through a
 * table of cases.
 */
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "engine/Time.h"
#include "game/board/BoardFixture.h"
#include "game/board/GameBoardTestAccess.h"
#include "game/storage/PreferenceManager.h"

namespace game::test {
namespace {

class GameBoardDropTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Build();
        // Building the board comes before the log is cleared, so the sound lists below start with
        // the test's own first drop.
        ClearSounds();
    }

    // Copies the literals into strings, so the result compares directly with Sounds, processIds
    // and PointTexts, and a pointer passed in need not outlive the call.
    static std::vector<std::string> Names(std::initializer_list<const char*> names) {
        return {names.begin(), names.end()};
    }

    std::string PraiseSprite() const {
        // A praise without a sprite reads as "none", which keeps a failed comparison readable and
        // avoids following a null pointer.
        const engine::SpritePtr& sprite = clap->SpriteRenderer()->sprite;
        return sprite ? sprite->name() : "none";
    }

    std::vector<std::string> PointTexts() const {
        std::vector<std::string> texts;
        for (engine::TextLabel* label : ShownPointTexts()) {
            texts.push_back(label->text);
        }
        return texts;
    }
};

TEST_F(GameBoardDropTest, PieceThatCompletesNothingScoresItsCells) {
    Pattern* piece = Spawn({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    Land(piece, 2, 2);
    DropAndSettle(piece);

    EXPECT_EQ(Sounds(), Names({"BlockPlaced"}));
    // Four placed cells score one point each; with no line completed there is no bonus and nothing
    // for the chest.
    EXPECT_EQ(PreferenceManager::CurrentScore(), 4);
    EXPECT_EQ(board->CurrentChestValue, 0);
    EXPECT_TRUE(At(3, 3)->IsFilled());
    EXPECT_TRUE(PointTexts().empty());
    // A landed piece leaves the waiting list but stays among the board's pieces for as long as it
    // has cells there.
    EXPECT_EQ(std::count(board->SpawnPatterns().begin(), board->SpawnPatterns().end(), piece), 0);
    EXPECT_EQ(std::count(board->AllPatterns().begin(), board->AllPatterns().end(), piece), 1);
}

TEST_F(GameBoardDropTest, OneRowClearsFromThePieceOutwardsForTheLineBonus) {
    FillRow(0, {2, 3});
    Pattern* piece = Spawn({{0, 0}, {1, 0}});
    // The raw pointer cannot tell whether the piece still exists, so this reference is kept to be
    // tested after the move.
    engine::Ref<Pattern> pieceRef(piece);
    Land(piece, 2, 0);
    // Dropping without settling leaves the move at its first step, where the planned cells and the
    // point text can be checked before anything is removed.
    board->OnPatternDropped(piece);

    // The piece's own cells first, then the sides in board order (sorted outwards later).
    EXPECT_EQ(board->processIds, Names({"GridCell20", "GridCell30", "GridCell00", "GridCell10", "GridCell40",
                                        "GridCell50", "GridCell60", "GridCell70"}));
    EXPECT_EQ(Sounds(), Names({"BlockPlaced", "BlockBreak"}));
    EXPECT_EQ(PointTexts(), Names({"+10"}));
    EXPECT_FALSE(clap->gameObject().activeSelf());

    // Left of the piece, (1, 0) goes before (0, 0).
    for (int i = 0; i < 60 && !At(1, 0)->IsEmpty(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(At(1, 0)->IsEmpty());
    EXPECT_TRUE(At(0, 0)->IsFilled());

    // The frame limit ends the wait even if the move never finishes, and the assertion after it
    // then fails.
    for (int i = 0; i < 120 && board->IsEventPause(); ++i) {
        Frames(1);
    }
    ASSERT_FALSE(board->IsEventPause());
    // Two placed cells and the bonus for one line.
    EXPECT_EQ(PreferenceManager::CurrentScore(), 2 + 10);
    EXPECT_EQ(board->CurrentChestValue, 1);
    for (int x = 0; x < 8; ++x) {
        EXPECT_TRUE(At(x, 0)->IsEmpty()) << x;
        EXPECT_EQ(At(x, 0)->SpriteRenderer()->sprite, board->normalGridCellSprite) << x;
    }
    EXPECT_FALSE(pieceRef);  // all its cells are gone
    // The filler's record loses the removed cells as well, not just the grid.
    EXPECT_TRUE(fillers[0]->GetComponent<Pattern>()->PatternDatum().cellData.empty());
}

// Columns 3 and 5 completed by the piece's cells at (3, 5) and (5, 6). (5, 5) shares row 5
// with (3, 5) and goes right; (3, 6) shares row 6 with (5, 6) and goes left. Two rows
// reached sideways plus two columns: 4 lines, though only two lines were completed.
TEST_F(GameBoardDropTest, LineCountFollowsTheDirectionListsNotTheCompletedLines) {
    FillColumn(3, {5});
    FillColumn(5, {6});
    // Landing at (3, 5) puts the piece's cells at (3, 5) and (5, 6), the two gaps left in the
    // columns.
    Pattern* piece = Spawn({{0, 0}, {2, 1}});
    Land(piece, 3, 5);
    board->OnPatternDropped(piece);

    // The ids read x, then y. The order is origins, left, right, top, bottom, and within a
    // direction it is still the board's order or column by column, not yet nearest first.
    EXPECT_EQ(board->processIds, Names({"GridCell35", "GridCell56",  // origins
                                        "GridCell36",                // left
                                        "GridCell55",                // right
                                        "GridCell37", "GridCell57",  // top
                                        "GridCell30", "GridCell31", "GridCell32", "GridCell33", "GridCell34",  // bottom
                                        "GridCell50", "GridCell51", "GridCell52", "GridCell53", "GridCell54"}));
    // A count of four picks Clap3, Awesome and 50 points; a count of two would have given Clap1
    // and 25.
    EXPECT_EQ(Sounds(), Names({"BlockPlaced", "BlockBreak", "Clap3"}));
    EXPECT_EQ(PraiseSprite(), "ClapText_Awesome");
    EXPECT_EQ(PointTexts(), Names({"+50"}));

    Frames(240);
    EXPECT_FALSE(board->IsEventPause());
    EXPECT_EQ(PreferenceManager::CurrentScore(), 2 + 50);
    // The chest grows by the same count of 4, not by the two completed columns.
    EXPECT_EQ(board->CurrentChestValue, 4);
    for (int y = 0; y < 8; ++y) {
        EXPECT_TRUE(At(3, y)->IsEmpty()) << y;
        EXPECT_TRUE(At(5, y)->IsEmpty()) << y;
    }
}

TEST_F(GameBoardDropTest, TwoByTwoPieceCompletingTwoColumnsCountsTwo) {
    FillColumn(3, {5, 6});
    FillColumn(4, {5, 6});
    // The piece fills rows 5 and 6 in both columns, so all the cells level with an origin are
    // origins themselves. Nothing runs sideways, and the count stays at two lines for 25 points.
    Pattern* piece = Spawn({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    Land(piece, 3, 5);
    DropAndSettle(piece);
    EXPECT_EQ(Sounds(), Names({"BlockPlaced", "BlockBreak", "Clap1"}));
    EXPECT_EQ(PreferenceManager::CurrentScore(), 4 + 25);
}

TEST_F(GameBoardDropTest, LockKeepsAFullRowUntilAKeyOpensIt) {
    // The lock goes into (4, 2) and the piece into (5, 2), so the row ends up full and the lock
    // alone keeps it from clearing.
    FillRow(2, {4, 5});
    Cell* lock = Fill(4, 2, CellData::LOCK);
    Pattern* piece = Spawn({{0, 0}});
    Land(piece, 5, 2);
    DropAndSettle(piece);
    EXPECT_EQ(Sounds(), Names({"BlockPlaced"}));
    EXPECT_EQ(PreferenceManager::CurrentScore(), 1);
    EXPECT_TRUE(At(0, 2)->IsFilled());

    ClearSounds();
    Pattern* key = SpawnPowerUp(CellData::KEY);
    engine::Ref<Pattern> keyRef(key);
    Land(key, 4, 2);
    board->OnPatternDropped(key);
    // The lock's sprite has already changed when the drop call returns, before a frame has run.
    EXPECT_EQ(lock->DefaultSprite(), lock->normalSprite);
    for (int i = 0; i < 240 && board->IsEventPause(); ++i) {
        Frames(1);
    }
    EXPECT_EQ(Sounds(), Names({"BlockPlaced", "Key", "BlockBreak"}));
    // One point for the first piece, one for the key's own cell, 20 for opening the lock and 10
    // for the row that this completes.
    EXPECT_EQ(PreferenceManager::CurrentScore(), 1 + 1 + 20 + 10);
    for (int x = 0; x < 8; ++x) {
        EXPECT_TRUE(At(x, 2)->IsEmpty()) << x;
    }
    EXPECT_FALSE(keyRef);
    EXPECT_TRUE(board->MagicPatterns().empty());
}

TEST_F(GameBoardDropTest, KeyOnALockWithoutFullLinesOnlyOpensIt) {
    Cell* lock = Fill(3, 3, CellData::LOCK);
    Pattern* key = SpawnPowerUp(CellData::KEY);
    Land(key, 3, 3);
    DropAndSettle(key);
    EXPECT_EQ(Sounds(), Names({"BlockPlaced", "Key"}));
    // One point for the key's cell and 20 for the lock, with no line bonus.
    EXPECT_EQ(PreferenceManager::CurrentScore(), 21);
    EXPECT_TRUE(At(3, 3)->IsFilled());
    // Opening turns the lock into an ordinary cell and leaves it in place, so from now on it can
    // count towards a full line.
    EXPECT_EQ(lock->CellData()->type, CellData::NORMAL);
    EXPECT_EQ(lock->SpriteRenderer()->sprite, lock->normalSprite);
}

TEST_F(GameBoardDropTest, HammerSmashesOneCell) {
    Fill(3, 3);
    Fill(4, 3);
    Pattern* hammer = SpawnPowerUp(CellData::HAMMER);
    Land(hammer, 3, 3);
    DropAndSettle(hammer);
    EXPECT_EQ(Sounds(), Names({"BlockPlaced", "Hammer"}));
    // One point for the hammer's cell and 10 for the smashed one. No line is counted, so neither a
    // point text nor chest progress follows.
    EXPECT_EQ(PreferenceManager::CurrentScore(), 1 + 10);
    EXPECT_TRUE(At(3, 3)->IsEmpty());
    EXPECT_TRUE(At(4, 3)->IsFilled());
    EXPECT_TRUE(PointTexts().empty());
    EXPECT_EQ(board->CurrentChestValue, 0);
}

TEST_F(GameBoardDropTest, CrossLaserClearsItsRowAndColumnButNotTheLocks) {
    // (1, 4) and (4, 0) lie in the laser's row and column, (6, 4) is a lock in the same row, and
    // (5, 5) lies on neither, so the first two must go and the others stay.
    Fill(1, 4);
    Fill(6, 4, CellData::LOCK);
    Fill(4, 0);
    Fill(5, 5);
    Pattern* laser = SpawnPowerUp(CellData::CROSS_LASER);
    engine::Ref<Pattern> laserRef(laser);
    Land(laser, 4, 4);
    board->OnPatternDropped(laser);
    // The laser's own cell comes first, then the one to its left, then the one below. Left and
    // below count as a line each, which is why the sound, the praise and the 25 points are those
    // of two lines.
    EXPECT_EQ(board->processIds, Names({"GridCell44", "GridCell14", "GridCell40"}));

    // Its own cell leaves the piece, but a power-up piece keeps its record.
    for (int i = 0; i < 60 && !At(4, 4)->IsEmpty(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(laserRef);
    EXPECT_TRUE(laser->Cells().empty());
    EXPECT_EQ(laser->PatternDatum().cellData.size(), 1U);

    for (int i = 0; i < 120 && board->IsEventPause(); ++i) {
        Frames(1);
    }
    EXPECT_EQ(Sounds(), Names({"BlockPlaced", "BlockBreak", "Clap1"}));
    EXPECT_EQ(PraiseSprite(), "ClapText_Good");
    EXPECT_EQ(PreferenceManager::CurrentScore(), 1 + 25 + 30);
    EXPECT_TRUE(At(1, 4)->IsEmpty());
    EXPECT_TRUE(At(4, 0)->IsEmpty());
    EXPECT_TRUE(At(6, 4)->IsFilled());
    EXPECT_TRUE(At(5, 5)->IsFilled());
    EXPECT_FALSE(laserRef);
}

TEST_F(GameBoardDropTest, LastWaitingPieceDrawsThreeNewOnes) {
    Pattern* piece = Spawn({{0, 0}});
    // The waiting list is replaced by this piece alone, so that dropping it leaves the list empty
    // and brings the next draw.
    board->SpawnPatterns() = {piece};
    Land(piece, 0, 0);
    DropAndSettle(piece);

    ASSERT_EQ(board->SpawnPatterns().size(), 3U);
    for (int slot = 0; slot < 3; ++slot) {
        Pattern* fresh = board->SpawnPatterns()[static_cast<std::size_t>(slot)];
        EXPECT_NE(fresh, piece);
        EXPECT_EQ(fresh->PatternDatum().PatternNumber, slot);
    }
}

TEST_F(GameBoardDropTest, PraiseStaysInsideTheScreenEdges) {
    // The position near an edge is partly random. Twenty fixed seeds try the range many times, and
    // a failure can be repeated.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Seed(seed);
        ComboFeedback(*board).Show(2, {-2.0F, 1.0F, 0.0F});
        const engine::Vector3 left = clap->transform().parent()->position();
        // Asked for x = -2, the praise is moved in to between -1.7 and -1.4, and the right edge
        // mirrors this. The height also moves, from 1.0 to between 1.3 and 1.7.
        EXPECT_GE(left.x, -1.7F);
        EXPECT_LE(left.x, -1.4F);
        EXPECT_GE(left.y, 1.3F);
        EXPECT_LE(left.y, 1.7F);
        ComboFeedback(*board).Show(2, {2.0F, 1.0F, 0.0F});
        const float right = clap->transform().parent()->position().x;
        EXPECT_GE(right, 1.4F);
        EXPECT_LE(right, 1.7F);
    }
    // 1.5 is far enough from the edge, so x is kept exactly as given.
    ComboFeedback(*board).Show(2, {1.5F, 1.0F, 0.0F});
    EXPECT_FLOAT_EQ(clap->transform().parent()->position().x, 1.5F);
    EXPECT_TRUE(clap->gameObject().activeSelf());
}

struct ComboCase {
    int lines;
    int bonus;
    const char* clap;    // "" for none
    const char* praise;  // the praise sprite afterwards
    bool praiseShown;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ComboCase;
// without it a failure would print the case as raw bytes.
void PrintTo(const ComboCase& c, std::ostream* out) { *out << c.lines << " lines"; }

// Takes the board and helpers from the drop fixture and adds the parameter, so each row of the
// table runs on a freshly built board.
class GameBoardComboTest : public GameBoardDropTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(GameBoardComboTest, LineCountSetsBonusSoundPraiseAndPointText) {
    const ComboCase& c = GetParam();
    // A known sprite is set beforehand, so a count that chooses no praise is recognised by
    // "Earlier" still being there.
    clap->SpriteRenderer()->sprite = MakeSprite("Earlier");
    EXPECT_EQ(ComboFeedback(*board).Show(c.lines, {0.5F, 0.0F, 0.0F}), c.bonus);
    EXPECT_EQ(Sounds(), std::string(c.clap).empty() ? std::vector<std::string>{} : Names({c.clap}));
    EXPECT_EQ(PraiseSprite(), c.praise);
    EXPECT_EQ(clap->gameObject().activeSelf(), c.praiseShown);
    // The joined string is a temporary, but it lives until the end of the whole expression, and
    // Names copies its text before that.
    EXPECT_EQ(PointTexts(),
              c.bonus > 0 ? Names({("+" + std::to_string(c.bonus)).c_str()}) : std::vector<std::string>{});
}

// The line count goes into the test name, as in 2Lines, so it must differ between rows.
INSTANTIATE_TEST_SUITE_P(
    Table, GameBoardComboTest,
    ::testing::Values(ComboCase{0, 0, "", "Earlier", false}, ComboCase{1, 10, "", "Earlier", false},
                      ComboCase{2, 25, "Clap1", "ClapText_Good", true},
                      ComboCase{3, 30, "Clap2", "ClapText_Great", true},
                      ComboCase{4, 50, "Clap3", "ClapText_Awesome", true},
                      ComboCase{5, 80, "Clap4", "ClapText_Excellent", true},
                      ComboCase{6, 150, "Clap5", "ClapText_Perfect", true},
                      ComboCase{7, 200, "Clap6", "ClapText_Amazing", true}, ComboCase{8, 0, "", "Earlier", true}),
    [](const ::testing::TestParamInfo<ComboCase>& info) { return std::to_string(info.param.lines) + "Lines"; });

TEST_F(GameBoardDropTest, PointTextFloatsAtThePieceAndHidesAfterTwoRealSeconds) {
    ComboFeedback(*board).Show(1, {1.0F, -1.0F, 0.0F});
    ASSERT_EQ(board->pointCollectionTexts.size(), 1U);
    engine::TextLabel* label = board->pointCollectionTexts.Members()[0]->GetComponent<engine::TextLabel>();
    EXPECT_EQ(label->transform().parent()->gameObject().name(), "PointText");
    EXPECT_EQ(label->transform().parent()->position(), (engine::Vector3{1.0F, -1.0F, 0.0F}));

    // While it shows, another move gets a second label; game time stopped does not matter.
    ComboFeedback(*board).Show(1, {0.0F, 0.0F, 0.0F});
    EXPECT_EQ(board->pointCollectionTexts.size(), 2U);
    // With game time stopped, the label can still hide on time only if it counts real time.
    engine::Time::SetTimeScale(0.0F);
    // At 60 frames a second 118 frames fall just short of two seconds, and three more pass them.
    Frames(118);
    EXPECT_TRUE(label->gameObject().activeSelf());
    Frames(3);
    EXPECT_FALSE(label->gameObject().activeSelf());
    // The time scale is shared by the whole program, so it is put back before anything else
    // depends on it.
    engine::Time::SetTimeScale(1.0F);

    ComboFeedback(*board).Show(2, {0.0F, 0.0F, 0.0F});
    // The hidden label is used again for the new text, so the pool stays at two.
    EXPECT_EQ(board->pointCollectionTexts.size(), 2U);
    EXPECT_EQ(label->text, "+25");
}

TEST_F(GameBoardDropTest, SecondDropStopsTheFirstWhereItStands) {
    FillRow(0, {2});
    Pattern* first = Spawn({{0, 0}});
    Land(first, 2, 0);
    board->OnPatternDropped(first);
    Pattern* second = Spawn({{0, 0}}, -1, 1);
    Land(second, 6, 6);
    // No frame runs between the two drops, so the first move is cut off right at its start.
    DropAndSettle(second);
    Frames(30);

    // The first move's origin removal ran on; its sides and its points never came.
    EXPECT_TRUE(At(2, 0)->IsEmpty());
    EXPECT_TRUE(At(0, 0)->IsFilled());
    EXPECT_TRUE(At(7, 0)->IsFilled());
    // The single point is for the second piece's cell; the first move adds neither its cell nor
    // its row.
    EXPECT_EQ(PreferenceManager::CurrentScore(), 1);
    EXPECT_FALSE(board->IsEventPause());
}

TEST_F(GameBoardDropTest, RebuildDuringADropDropsTheOldMove) {
    FillRow(0, {2});
    Pattern* piece = Spawn({{0, 0}});
    Land(piece, 2, 0);
    board->OnPatternDropped(piece);
    // Makes sure that a move is really under way, or the rebuild would have nothing to interrupt.
    ASSERT_TRUE(board->IsEventPause());

    ASSERT_TRUE(board->GenerateGridCell());
    // Gives leftover steps of the old move time to run, so any that survived the rebuild would
    // show in the checks below.
    Frames(60);

    EXPECT_FALSE(board->IsEventPause());
    EXPECT_TRUE(board->processIds.empty());
    EXPECT_EQ(PreferenceManager::CurrentScore(), 0);
    for (GridCell* cell : board->GridCells()) {
        EXPECT_TRUE(cell->IsEmpty());
    }
}

}  // namespace
}  // namespace game::test
