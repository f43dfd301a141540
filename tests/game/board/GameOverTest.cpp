// The game-over test after a settled move, the single-fit hint, the game-over sequence
// with its second chance, and ad breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/SpriteSheet.h"
#include "engine/Time.h"
#include "game/board/BoardFixture.h"
#include "game/board/GameBoardTestAccess.h"
#include "game/storage/PreferenceManager.h"

namespace game::test {
namespace {

using Shape = std::vector<std::pair<int, int>>;
const Shape kOne{{0, 0}};
// A shape is a list of (x, y) offsets, so this bar laid at (4, 2) needs (4, 2) and (5, 2): two
// empty cells side by side in a row.
const Shape kBar2{{0, 0}, {1, 0}};

// Builds the board before each test body. A test then shapes the position with FillAllBut, picks
// the waiting pieces with ReplaceWaiting, and either asks IsGameOver directly or drops a piece and
// steps frames until the sequence reaches the state it wants to look at.
class GameOverTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Build();
    }

    // Every cell filled except the given ones; a LOCK on the diagonal keeps every line
    // from completing, so nothing is ever cleared.
    void FillAllBut(const std::vector<std::pair<int, int>>& holes) {
        // The eight diagonal cells cover each row and each column once. A hole on the diagonal,
        // such as (1, 1), takes the lock out of row 1 and column 1, so tests that really drop a
        // piece keep their holes off it.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (std::find(holes.begin(), holes.end(), std::pair{x, y}) == holes.end()) {
                    Fill(x, y, x == y ? CellData::LOCK : CellData::NORMAL);
                }
            }
        }
    }

    // A single cell dropped on (x, y) whose settling finds the other pieces stuck.
    void DropTheLastFittingPiece(int x, int y) {
        // The piece that fits must come first in the list given to ReplaceWaiting, because the
        // front one is dropped here whatever its shape.
        Pattern* piece = board->SpawnPatterns().front();
        Land(piece, x, y);
        board->OnPatternDropped(piece);
    }

    // Frames until the predicate holds; false when it never does within the limit.
    template <class Predicate>
    bool FramesUntil(Predicate done, int limit = 1200) {
        // The predicate is asked before a frame is spent, so a condition that already holds costs
        // no time. That matters to callers that read the clock afterwards.
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }

    // Judged by the alpha of the piece's first cell, which stands for the whole piece.
    static bool Dimmed(Pattern* piece) { return piece->Cells().front()->SpriteRenderer()->color.a < 1.0F; }

    // Whether every sheet named rests, so that the renderer may give it back.
    static bool Resting(std::initializer_list<const char*> sheets) {
        // One sheet still in use makes the whole answer false. A sheet that does not load also
        // fails the test by name, so a wrong name cannot pass for a sheet in use.
        bool resting = true;
        for (const char* name : sheets) {
            const auto sheet = engine::SpriteSheet::Load(name);
            EXPECT_TRUE(sheet != nullptr) << name;
            resting = resting && sheet != nullptr && sheet->sprites().front()->texture()->resting();
        }
        return resting;
    }
    // The sheets only a move draws, and the board's own.
    static bool MoveArtResting() { return Resting({"Effects", "ClapText"}); }
    static bool BoardArtResting() {
        return Resting({"Board", "BoardFrame", "GemsNormal", "GemsHighlited", "GemsDisabled", "GemsWithBomb"});
    }
    // Compares sprite identity: the hint is the highlight sprite placed on an empty grid cell,
    // with no flag of its own on the cell.
    bool Hinted(int x, int y) { return At(x, y)->SpriteRenderer()->sprite == board->highlightEmptyGridCellSprite; }
};

struct FitCase {
    const char* name;
    // The cells left empty; the rest of the board is filled.
    std::vector<std::pair<int, int>> holes;
    std::vector<Shape> waiting;
    bool withPowerUp;
    bool over;
    // The empty cells expected to show the hint. Leaving this empty also means that
    // isSingleMatchFound must be false.
    std::vector<std::pair<int, int>> hinted;
    // Goes by index in SpawnPatterns: entry 0 tells whether the first waiting piece is dimmed.
    std::vector<bool> dimmed;
};

// GoogleTest finds this overload by argument type and prints the case name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

// The fixture already brings the test base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in that base a second time.
class GameOverFitTest : public GameOverTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(GameOverFitTest, OrdinaryPiecesAloneDecideAndOnlyOneLastPlaceIsHinted) {
    const FitCase& c = GetParam();
    FillAllBut(c.holes);
    ReplaceWaiting(c.waiting);
    if (c.withPowerUp) {
        SpawnPowerUp(CellData::HAMMER);
    }
    // Has to come before the checks below, which read what the call leaves on the board: the
    // single-match flag, the hint sprites and the dimmed pieces.
    EXPECT_EQ(board->IsGameOver(true), c.over);
    EXPECT_EQ(board->isSingleMatchFound, !c.hinted.empty());
    for (const auto& [x, y] : c.holes) {
        const bool hinted = std::find(c.hinted.begin(), c.hinted.end(), std::pair{x, y}) != c.hinted.end();
        EXPECT_EQ(Hinted(x, y), hinted) << x << ", " << y;
    }
    // Walks the expected list and not the pieces, so a power-up waiting beside them goes
    // unchecked, and an empty list checks nothing.
    for (std::size_t i = 0; i < c.dimmed.size(); ++i) {
        EXPECT_EQ(Dimmed(board->SpawnPatterns()[i]), c.dimmed[i]) << "piece " << i;
    }
}

// In the hinted case the bar fits just at (0, 1) with (1, 1), while the upright pair finds no two
// holes above each other and is dimmed. A further pair of holes at (4, 2) and (5, 2) gives the bar
// a second place, and the hint goes. Two pieces with one place each give no hint either, as
// neither is the last one that fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameOverFitTest,
    ::testing::Values(
        // A hammer could still act, but only ordinary pieces count.
        FitCase{"PowerUpsDoNotKeepTheGameGoing", {{0, 1}, {5, 2}}, {kBar2, kBar2}, true, true, {}, {true, true}},
        FitCase{"OnePieceOnePlaceIsHinted",
                {{0, 1}, {1, 1}, {5, 2}},
                {kBar2, {{0, 0}, {0, 1}}},
                false,
                false,
                {{0, 1}, {1, 1}},
                {false, true}},
        FitCase{"OnePieceTwoPlacesGivesNoHint", {{0, 1}, {1, 1}, {4, 2}, {5, 2}}, {kBar2}, false, false, {}, {false}},
        FitCase{"TwoPiecesOnePlaceEachGiveNoHint",
                {{0, 1}, {1, 1}, {7, 5}, {7, 6}},
                {kBar2, {{0, 0}, {0, 1}}},
                false,
                false,
                {},
                {false, false}},
        FitCase{"NoWaitingPieceIsOver", {{0, 1}}, {}, false, true, {}, {}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    // True dismisses the offer after a few frames; false lets the countdown run to its end.
    bool closeEarly;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class GameOverEndTest : public GameOverTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GameOverEndTest, TheSequenceGreysOutOffersTheSecondChanceAndEndsTheGame) {
    // The two holes do not touch. The single cell takes (0, 1), which leaves (5, 2) alone, and
    // neither bar can lie in one cell.
    FillAllBut({{0, 1}, {5, 2}});
    ReplaceWaiting({kOne, kBar2, kBar2});
    // Set before the drop so that the offer must show the new total: 77 plus 1 for the single cell
    // gives 78.
    PreferenceManager::SetCurrentScore(77);
    // Drops the sounds of the setup, so that those found at the end come from this sequence.
    ClearSounds();
    EXPECT_FALSE(MoveArtResting()) << "in play";
    EXPECT_FALSE(BoardArtResting()) << "in play";
    DropTheLastFittingPiece(0, 1);

    ASSERT_TRUE(FramesUntil([&] { return board->rechance->activeSelf(); }));
    EXPECT_EQ(rechanceScoreText->text, "78");
    for (Pattern* piece : board->SpawnPatterns()) {
        EXPECT_EQ(piece->Cells().front()->SpriteRenderer()->sprite, piece->Cells().front()->disabledSprite);
    }
    // The pieces are already grey, but the game has not ended: the end flag waits for the offer to
    // be refused or to run out.
    EXPECT_FALSE(board->IsGameEnd());
    EXPECT_TRUE(MoveArtResting()) << "no move comes while the second chance is offered";
    EXPECT_FALSE(BoardArtResting()) << "the board draws its cells greying out";
    // Engine time at the moment the offer is first seen. The difference taken later measures how
    // long it stayed open in game time, not in real time.
    const float shown = engine::Time::Now();
    if (GetParam().closeEarly) {
        Frames(10);
        board->OnDismissPlayAdForRechance();
    }
    ASSERT_TRUE(FramesUntil([&] { return board->IsGameEnd(); }));
    EXPECT_TRUE(MoveArtResting()) << "no move can come until the next game";
    EXPECT_TRUE(BoardArtResting()) << "the board holds still until the next game";
    const float offered = engine::Time::Now() - shown;
    EXPECT_FALSE(board->rechance->activeSelf());
    if (GetParam().closeEarly) {
        EXPECT_LT(offered, 0.5F);
    } else {
        EXPECT_NEAR(offered, 4.9F, 0.1F);
    }

    // The end flag is raised while the sequence still runs, so the cells are looked at once the
    // event pause is lifted and the greying has reached them.
    ASSERT_TRUE(FramesUntil([&] { return !board->IsEventPause(); }));
    for (GridCell* cell : board->GridCells()) {
        if (cell->IsFilled()) {
            EXPECT_EQ(cell->Cell->SpriteRenderer()->sprite, cell->Cell->disabledSprite) << cell->gameObject().name();
        }
    }
    // A finished game must leave no save behind, or it could be resumed.
    EXPECT_TRUE(PreferenceManager::GameProgressDataJson().empty());
    const std::vector<std::string> sounds = Sounds();
    // Checks that each sound was played, not in which order or how often.
    for (const char* sound : {"GameoverRechance", "Countdown", "Gameover"}) {
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), sound), sounds.end()) << sound;
    }

    // With no game-over screen to take over, a tap starts the next game.
    backend.InjectMouseDown({10.0F, 10.0F});
    Frames(2);
    EXPECT_FALSE(board->IsGameEnd());
    EXPECT_FALSE(MoveArtResting());
    EXPECT_FALSE(BoardArtResting());
    EXPECT_EQ(board->SpawnPatterns().size(), 3U);
    EXPECT_EQ(PreferenceManager::CurrentScore(), 0);
    for (GridCell* cell : board->GridCells()) {
        EXPECT_TRUE(cell->IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, GameOverEndTest,
                         ::testing::Values(EndCase{"CountdownRunsOut", false}, EndCase{"ClosedEarly", true}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(GameOverTest, ContinueClearsCellsUntilAPieceFitsOnceAGame) {
    FillAllBut({{0, 1}, {5, 2}});
    ReplaceWaiting({kOne, kBar2, kBar2});
    EXPECT_FALSE(MoveArtResting()) << "in play";
    DropTheLastFittingPiece(0, 1);
    ASSERT_TRUE(FramesUntil([&] { return board->rechance->activeSelf(); }));
    // Emptied here so that the save found at the end must have been written after the second
    // chance was granted.
    PreferenceManager::ClearGameProgressData();
    EXPECT_TRUE(MoveArtResting());
    board->OnContinue();
    Frames(1);
    EXPECT_FALSE(MoveArtResting()) << "the granted second chance clears cells with the effects";

    ASSERT_TRUE(FramesUntil([&] { return !board->IsEventPause(); }));
    EXPECT_FALSE(board->IsGameEnd());
    EXPECT_FALSE(board->IsGameOver(false));
    // The pieces were grey during the offer, so going on must give them back their default face.
    for (Pattern* piece : board->SpawnPatterns()) {
        EXPECT_EQ(piece->Cells().front()->SpriteRenderer()->sprite, piece->Cells().front()->DefaultSprite());
    }
    EXPECT_FALSE(PreferenceManager::GameProgressDataJson().empty());  // play goes on from a save

    // Stuck again in the same game: no offer this time.
    ASSERT_TRUE(board->GenerateGridCell());
    FillAllBut({{0, 1}, {5, 2}});
    ReplaceWaiting({kOne, kBar2, kBar2});
    DropTheLastFittingPiece(0, 1);
    bool offered = false;
    ASSERT_TRUE(FramesUntil([&] {
        // Sampled at each poll, because an offer that opened and closed before the end would be
        // gone by the time the loop stops.
        offered = offered || board->rechance->activeSelf();
        return board->IsGameEnd();
    }));
    EXPECT_FALSE(offered);
}

struct AdCase {
    const char* name;
    // Empty stands for a source with no record to give.
    std::optional<AdBreakPolicy> policy;
    bool shows;
};

void PrintTo(const AdCase& c, std::ostream* out) { *out << c.name; }

class GameOverAdTest : public GameOverTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(GameOverAdTest, AnAdBreakNeedsARecordAndAPlayerWhoSeesAds) {
    const AdCase& c = GetParam();
    // NoSource and NoRecordYet carry the same empty policy, so the name tells them apart: the
    // first leaves adBreakSource unset, the second installs a source that returns nothing.
    if (c.name != std::string("NoSource")) {
        board->adBreakSource = [policy = c.policy] { return policy; };
    }
    ReplaceWaiting({kOne, kOne, kOne});
    Pattern* piece = board->SpawnPatterns().front();
    Land(piece, 3, 3);
    board->OnPatternDropped(piece);
    bool shown = false;
    // Runs at least ten frames, since the pause may not have begun right after the drop, then goes
    // on until it lifts. The cap of 600 keeps a stuck pause from hanging the test; the pause check
    // below then fails.
    for (int i = 0; i < 600 && (board->IsEventPause() || i < 10); ++i) {
        shown = shown || board->adBreakView->activeSelf();
        Frames(1);
    }
    EXPECT_EQ(shown, c.shows);
    EXPECT_FALSE(board->adBreakView->activeSelf());
    EXPECT_FALSE(board->IsEventPause());
    const std::vector<std::string> sounds = Sounds();
    // Counted, not just looked for, so that a break announced twice fails too.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "AdBreak"), c.shows ? 1 : 0);
    if (c.shows) {
        EXPECT_GE(board->lastAdSeenTime, 1.0F);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, GameOverAdTest,
                         ::testing::Values(AdCase{"NoSource", std::nullopt, false},
                                           AdCase{"NoRecordYet", std::nullopt, false},
                                           AdCase{"AdFreePlayer", AdBreakPolicy{true, 0}, false},
                                           AdCase{"NotDueYet", AdBreakPolicy{false, 600}, false},
                                           AdCase{"Due", AdBreakPolicy{false, 0}, true}),
                         [](const ::testing::TestParamInfo<AdCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
