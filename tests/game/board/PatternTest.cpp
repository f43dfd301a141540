// Dragging a piece: who picks it up, how it lifts, where it flies on release. Driven through
// the whole game scene with injected pointer events, one event a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/PieceDrag.h"
#include "engine/Application.h"
#include "game/board/GameBoardTestAccess.h"
#include "game/scene/GameSceneFixture.h"
#include "game/storage/PreferenceManager.h"

namespace game::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Each test lays out known pieces, injects presses, moves and releases, and reads the piece
// between them. State that changes with the press is checked at once; a piece that flies home is
// checked after Settle, when it has stopped moving.
class PatternTest : public GameSceneFixture {
protected:
    Vector2 PositionOf(const Pattern& piece) const { return piece.transform().position().xy(); }
    // Scale is kept in two places, on the container and on the single cell, and the tests check
    // both because a piece has to get both back on its return.
    Vector3 ContainerScale(const Pattern& piece) const { return piece.cellContainer->transform().localScale(); }
    static Vector3 CellScale(Pattern& piece) { return piece.Cells().front()->transform().localScale(); }
    // Tells a held piece from a resting one: 100 while dragged, 10 for an ordinary piece in its
    // slot, 18 for a power-up in its slot.
    static int SortingOrder(Pattern& piece) { return piece.Cells().front()->SpriteRenderer()->sortingOrder; }

    // Off the board and off every slot, and far enough from the board that a piece held
    // there (a power-up lifted above it) finds no board cell.
    static constexpr Vector2 kNowhere{2.75F, -2.9F};
};

// The anchor is the middle cell, so the bar reaches one cell to either side of it.
const GameSceneFixture::Shape kBar3{{-1, 0}, {0, 0}, {1, 0}};
const GameSceneFixture::Shape kSquare2{{0, 0}, {1, 0}, {0, 1}, {1, 1}};

TEST_F(PatternTest, PressOffThePieceOrOnAnotherOneLeavesItWhereItIs) {
    const auto pieces = ReplacePieces({kBar3, kSquare2});
    Pattern& piece = *pieces[0];
    const Vector2 resting = PositionOf(piece);

    MouseDown(kNowhere);
    EXPECT_FALSE(piece.isMouseMove);
    EXPECT_EQ(PositionOf(piece), resting);
    // Every piece records the press, hit or not.
    EXPECT_NEAR(piece.startInputPosition.x, kNowhere.x, 1e-3F);
    EXPECT_NEAR(piece.startInputPosition.y, kNowhere.y, 1e-3F);
    MouseUp(kNowhere);

    const Vector2 other = PositionOf(*pieces[1]);
    // A press on the neighbour shows that the hit test is made per piece: the neighbour is lifted
    // while this one stays, though it still follows the pointer in currentInputPosition.
    MouseDown(other);
    EXPECT_FALSE(piece.isMouseMove);
    EXPECT_TRUE(pieces[1]->isMouseMove);
    EXPECT_EQ(PositionOf(piece), resting);
    EXPECT_NEAR(piece.currentInputPosition.x, other.x, 1e-3F);
    MouseUp(other);
}

TEST_F(PatternTest, OnlyTheFirstFingerPicksUpAndDrags) {
    // This test speaks in touches, so the platform is switched to a touch one before the first
    // finger comes down.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    const auto pieces = ReplacePieces({kBar3});
    Pattern& piece = *pieces[0];
    const Vector2 resting = PositionOf(piece);

    // Finger 0 lands off the piece and so counts as the first finger. Finger 1 then hits the piece
    // exactly, and its being ignored cannot be put down to a miss.
    TouchDown(0, kNowhere);
    TouchDown(1, resting);  // a second finger on the piece
    EXPECT_FALSE(piece.isMouseMove);
    EXPECT_EQ(PositionOf(piece), resting);
    TouchUp(1, resting);
    TouchUp(0, kNowhere);

    // Both fingers are up again by now, so this is a fresh first finger and the piece follows it.
    TouchDown(0, resting);
    ASSERT_TRUE(piece.isMouseMove);
    // Taken after the lift, as the lift itself moves the piece; from here on finger 1 must not
    // change the position.
    const Vector2 lifted = PositionOf(piece);
    TouchDown(1, kNowhere);
    TouchMove(1, Vector2{1.0F, 1.0F});
    EXPECT_EQ(PositionOf(piece), lifted);
    TouchUp(1, Vector2{1.0F, 1.0F});
    TouchUp(0, resting);
}

TEST_F(PatternTest, ReleaseWhereItDoesNotFitFliesBackToItsSlot) {
    const auto pieces = ReplacePieces({kBar3});
    Pattern& piece = *pieces[0];
    const Vector2 slot = piece.SpawnPoint()->Position().xy();

    MouseDown(slot);
    MouseMove(kNowhere);
    EXPECT_TRUE(piece.SpawnPoint()->cellContainer->activeSelf());  // the ghost outline while away
    EXPECT_EQ(SortingOrder(piece), 100);
    MouseUp(kNowhere);
    // The release starts a flight back. Position, scale and sorting order are compared with their
    // resting values when it is over.
    Settle();

    EXPECT_FALSE(piece.IsPlaced());
    EXPECT_NEAR(PositionOf(piece).x, slot.x, 1e-4F);
    EXPECT_NEAR(PositionOf(piece).y, slot.y, 1e-4F);
    EXPECT_EQ(ContainerScale(piece), Vector3(0.5F, 0.5F, 0.0F));
    EXPECT_EQ(CellScale(piece), Vector3(1.1F, 1.1F, 0.0F));
    EXPECT_EQ(SortingOrder(piece), 10);
    EXPECT_FALSE(piece.SpawnPoint()->cellContainer->activeSelf());
    // A drop that failed must leave no mark on the board, or a later match would meet cells that
    // look taken.
    for (GridCell* cell : board_->GridCells()) {
        EXPECT_FALSE(cell->IsPlaced);
    }
}

TEST_F(PatternTest, PowerUpReleasedOffTheBoardReturnsAtFullScale) {
    Pattern* key = board_->GenerateKey();
    ASSERT_NE(key, nullptr);
    // Lets the new power-up finish appearing, so that its slot position can be pressed and its
    // scale is the final one.
    Frames(kAppearFrames);
    const Vector2 slot = key->SpawnPoint()->Position().xy();

    MouseDown(slot);
    ASSERT_TRUE(key->isMouseMove);
    EXPECT_NEAR(PositionOf(*key).y, slot.y + 0.9F, 1e-4F);  // lifted, no run-ahead
    MouseMove(kNowhere);
    EXPECT_NEAR(PositionOf(*key).x, kNowhere.x, 1e-3F);
    // The power-up hangs 0.9 above the pointer: with the pointer at y = -2.9 it is held at -2.0,
    // which must still be clear of the board.
    EXPECT_NEAR(PositionOf(*key).y, kNowhere.y + 0.9F, 1e-3F);
    MouseUp(kNowhere);
    Settle();

    EXPECT_FALSE(key->IsPlaced());
    EXPECT_NEAR(PositionOf(*key).x, slot.x, 1e-4F);
    EXPECT_NEAR(PositionOf(*key).y, slot.y, 1e-4F);
    // A power-up rests at full scale, unlike an ordinary piece, whose container shrinks to 0.5 in
    // the slot.
    EXPECT_EQ(ContainerScale(*key), Vector3(1.0F, 1.0F, 0.0F));
    EXPECT_EQ(CellScale(*key), Vector3(1.0F, 1.0F, 0.0F));
    EXPECT_EQ(SortingOrder(*key), 18);
}

TEST_F(PatternTest, MatchWithoutTheBaseCellIsNoFit) {
    // No cell at (0, 0): the base is the hidden template cell 0, which no shown cell covers.
    const auto pieces = ReplacePieces({{{1, 0}, {2, 0}}});
    Pattern& piece = *pieces[0];
    ASSERT_EQ(piece.BaseCell(), piece.GetAllCells().front());

    // With the base aimed at (5, 5), the two shown cells fall on (6, 5) and (7, 5), which are
    // still on the board. The refusal therefore comes from the uncovered base, not from lack of
    // room.
    Drag(0, 5, 5);

    EXPECT_FALSE(piece.IsPlaced());
    EXPECT_NEAR(PositionOf(piece).x, piece.SpawnPoint()->Position().x, 1e-4F);
    for (GridCell* cell : board_->GridCells()) {
        EXPECT_FALSE(cell->IsPlaced) << cell->gameObject().name();
    }
}

TEST_F(PatternTest, ReturnFromTheBackgroundMidDragDropsThePieceWhereItIs) {
    const auto pieces = ReplacePieces({kSquare2});
    Pattern& piece = *pieces[0];
    std::string error;
    // The plan gives the press point, the path and the release point that bring the piece in slot
    // 0 to (3, 4). The release is held back here, so that the return from the background has to do
    // the drop.
    const auto plan = app::PieceDrag::PlanDrag(*board_, 0, 3, 4, &error);
    ASSERT_TRUE(plan.has_value()) << error;
    MouseDown(plan->press);
    for (Vector2 point : plan->moves) {
        MouseMove(point);
    }

    backend_.InjectPause(true);
    Frames(1);
    EXPECT_TRUE(piece.isDragStarted);  // going away alone does nothing
    // Coming back is what ends the drag: the piece is let go at the place it was held, as if the
    // pointer had been released there.
    backend_.InjectPause(false);
    Frames(1);
    EXPECT_FALSE(piece.isMouseMove);
    Settle();

    EXPECT_TRUE(piece.IsPlaced());
    // The square's offsets added to (3, 4) give (3, 4), (4, 4), (3, 5) and (4, 5).
    for (const auto& [x, y] : kSquare2) {
        EXPECT_TRUE(BoardCell(3 + x, 4 + y)->IsPlaced);
    }
    // The injected pointer is still down, so it is let go last, when the drop has already been
    // checked.
    MouseUp(plan->release);
}

// A tap lifts a piece and puts it straight back: even a piece whose anchor is its top cell
// (lifted highest) stays clear of the bottom row of the board, and so do the power-ups.
TEST_F(PatternTest, ATapOnAWaitingPiecePutsItBackInItsSlot) {
    // The first two shapes have their anchor at the top with cells below it, down to two rows
    // lower; the single cell is the plain case beside them.
    const auto pieces = ReplacePieces({{{0, 0}, {0, -1}, {0, -2}}, {{0, 0}, {-1, -1}, {1, -1}, {0, -1}}, {{0, 0}}});
    std::vector<Pattern*> all(pieces.begin(), pieces.end());
    for (Pattern* powerUp : {board_->GenerateKey(), board_->GenerateHammer(), board_->GenerateCrossLaser()}) {
        all.push_back(powerUp);
    }
    Frames(kAppearFrames);
    for (Pattern* piece : all) {
        SCOPED_TRACE(piece->gameObject().name() + " in slot " + std::to_string(piece->SpawnPoint()->id));
        const Vector2 resting = PositionOf(*piece);
        // Aims at a cell, not at the piece's position, since an anchor at the top puts the two in
        // different places.
        const Vector2 tap = piece->Cells().front()->transform().position().xy();
        MouseDown(tap);
        ASSERT_TRUE(piece->isMouseMove);
        // Released at the very point of the press, so the lift alone decides where the piece is
        // when it is let go.
        MouseUp(tap);
        Settle();
        EXPECT_FALSE(piece->IsPlaced());
        EXPECT_NEAR(PositionOf(*piece).x, resting.x, 1e-4F);
        EXPECT_NEAR(PositionOf(*piece).y, resting.y, 1e-4F);
    }
    // Hammer and key aimed at filled cells would have acted on the bottom row.
    EXPECT_EQ(PreferenceManager::CurrentScore(), 0);
}

TEST_F(PatternTest, ACrossLaserShowsItsOwnFaceAgainWhenItLeavesTheBoard) {
    Pattern* laser = board_->GenerateCrossLaser();
    Frames(kAppearFrames);
    Cell* cell = laser->Cells().front();
    // Remembered before the drag, because the preview changes the sprite that the renderer shows.
    const engine::SpritePtr own = cell->DefaultSprite();
    MouseDown(laser->SpawnPoint()->Position().xy());
    // The laser is held 0.9 above the pointer, so the pointer goes 0.9 below the middle of (3, 3)
    // to bring the laser onto that cell.
    MouseMove(BoardCell(3, 3)->transform().position().xy() - Vector2{0.0F, 0.9F});
    // Makes sure that the laser really is over the cell before its face is judged.
    ASSERT_TRUE(BoardCell(3, 3)->IsBaseGridCell);
    EXPECT_EQ(cell->SpriteRenderer()->sprite, board_->highlightCrossLaserSprite);  // its preview face

    MouseMove(kNowhere);
    // The face must change back while the laser is still held, not just after the release.
    EXPECT_EQ(cell->SpriteRenderer()->sprite, own);
    MouseUp(kNowhere);
    Settle();
    EXPECT_FALSE(laser->IsPlaced());
    EXPECT_EQ(cell->SpriteRenderer()->sprite, own);
}

// Pieces picked up and dropped as fast as the pointer allows, one move after another:
// every release is handled, and the slots are always refilled.
TEST_F(PatternTest, APressAndReleaseBurstNeverLeavesTheBoardWithoutPieces) {
    ReplacePieces({{{0, 0}}, {{0, 0}}, {{0, 0}}});
    int releases = 0;
    // Eight rounds over three slots give at most 24 drags, with no Settle between them, so presses
    // come while earlier moves are still being worked off.
    for (int round = 0; round < 8; ++round) {
        for (int slot = 0; slot < 3; ++slot) {
            Pattern* piece = PieceInSlot(slot);
            // During a burst a slot can be empty or still hold a piece that was just placed. It is
            // passed over and gets its turn in the next round.
            if (piece == nullptr || piece->IsPlaced()) {
                continue;
            }
            // Asks the board's own matching, so the target is an empty cell where this piece fits
            // at this moment.
            const auto empty = std::find_if(board_->GridCells().begin(), board_->GridCells().end(), [&](GridCell* c) {
                return c->IsEmpty() && !board_->GetMatchedGridCells(c, piece, false).empty();
            });
            if (empty == board_->GridCells().end()) {
                continue;
            }
            std::string error;
            const auto plan = app::PieceDrag::PlanDrag(*board_, slot, (*empty)->X, (*empty)->Y, &error);
            ASSERT_TRUE(plan.has_value()) << error;
            // Straight to where the release lands it: three frames from press to release.
            MouseDown(plan->press);
            // Jumps to the release point and leaves out the path the plan offers, which makes the
            // drag as short as it can be.
            MouseMove(plan->release);
            MouseUp(plan->release);
            ++releases;
        }
    }
    Settle();
    // One release a slot would make three, so a larger count shows that the burst went on past the
    // first round of pieces.
    ASSERT_GT(releases, 3);
    EXPECT_GE(PreferenceManager::CurrentScore(), 3);  // the three single cells, then new pieces
    EXPECT_FALSE(board_->IsEventPause());
    ASSERT_FALSE(board_->SpawnPatterns().empty());
    for (Pattern* piece : board_->SpawnPatterns()) {
        EXPECT_FALSE(piece->IsPlaced());
        EXPECT_FALSE(piece->isMouseMove);
    }
    // Looks through AllPatterns and not just the waiting ones, so that a piece left in flight is
    // found wherever it belongs.
    for (Pattern* piece : board_->AllPatterns()) {
        EXPECT_FALSE(piece->isMovingToPosition);
    }
}

// The three board states that stop input. Both tests below run once for each of them.
enum class Block { EventPause, MagicBoxOpen, GameEnd };

const char* NameOf(Block block) {
    switch (block) {
        case Block::EventPause: return "EventPause";
        case Block::MagicBoxOpen: return "MagicBoxOpen";
        case Block::GameEnd: return "GameEnd";
    }
    // Reached just for a value outside the enum. The switch has no default, so a compiler can warn
    // when a new enumerator is not handled.
    return "Unknown";
}

void PrintTo(Block block, std::ostream* out) { *out << NameOf(block); }

class PatternBlockedTest : public PatternTest, public ::testing::WithParamInterface<Block> {
protected:
    // Inside this class the method's name hides the enum's, which is why the parameter type is
    // written with its full namespace. The event pause has a public setter; the other two flags
    // are reached through the test peer.
    void Block(::game::testing::Block which, bool on) {
        switch (which) {
            case Block::EventPause: board_->SetIsEventPause(on); break;
            case Block::MagicBoxOpen: GameBoardTestAccess::SetIsMagicBoxOpen(*board_, on); break;
            case Block::GameEnd: GameBoardTestAccess::SetIsGameEnd(*board_, on); break;
        }
    }
};

TEST_P(PatternBlockedTest, NoPieceReactsWhileTheBoardBlocksInput) {
    const auto pieces = ReplacePieces({kBar3});
    Pattern& piece = *pieces[0];
    const Vector2 resting = PositionOf(piece);
    // Set before the press, so the piece is never picked up; the next test covers a block that
    // comes later.
    Block(GetParam(), true);

    MouseDown(resting);
    MouseMove(Vector2{0.0F, 0.0F});
    EXPECT_FALSE(piece.isMouseMove);
    EXPECT_EQ(PositionOf(piece), resting);
    // Not even the press is recorded.
    EXPECT_EQ(piece.startInputPosition, Vector2{});
    MouseUp(Vector2{0.0F, 0.0F});
}

// The block comes while the piece is held: it goes home at once instead of hanging in the
// air, and the next tap anywhere leaves it there.
TEST_P(PatternBlockedTest, APieceHeldWhenInputStopsGoesBackToItsSlot) {
    const auto pieces = ReplacePieces({kBar3});
    Pattern& piece = *pieces[0];
    const Vector2 resting = PositionOf(piece);
    MouseDown(resting);
    // Held over the board when the block comes, so going home is a choice against dropping the
    // piece there.
    MouseMove(BoardCell(3, 3)->transform().position().xy());
    ASSERT_TRUE(piece.isMouseMove);
    Block(GetParam(), true);
    // One frame is enough for the piece to let go; it does not wait for the pointer to come up.
    Frames(1);
    EXPECT_FALSE(piece.isMouseMove);
    MouseUp(BoardCell(3, 3)->transform().position().xy());
    Settle(120);
    // Lifted after the piece is home. With input open again, a drag state left over from before
    // would show in the tap that follows.
    Block(GetParam(), false);

    // A tap on the board, far from the slot: a piece that still believed itself held would jump to
    // it or be placed.
    MouseDown(BoardCell(5, 5)->transform().position().xy());
    MouseUp(BoardCell(5, 5)->transform().position().xy());
    Settle();
    EXPECT_FALSE(piece.IsPlaced());
    EXPECT_NEAR(PositionOf(piece).x, resting.x, 1e-4F);
    EXPECT_NEAR(PositionOf(piece).y, resting.y, 1e-4F);
    EXPECT_FALSE(piece.SpawnPoint()->cellContainer->activeSelf());
    for (GridCell* cell : board_->GridCells()) {
        EXPECT_FALSE(cell->IsPlaced);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, PatternBlockedTest,
                         ::testing::Values(Block::EventPause, Block::MagicBoxOpen, Block::GameEnd),
                         [](const ::testing::TestParamInfo<Block>& info) { return std::string(NameOf(info.param)); });

TEST_F(PatternTest, AFlyingPieceCannotBePickedUpUntilItArrives) {
    const auto pieces = ReplacePieces({kBar3});
    Pattern& piece = *pieces[0];
    const Vector2 slot = piece.SpawnPoint()->Position().xy();
    MouseDown(slot);
    MouseMove(kNowhere);
    MouseUp(kNowhere);
    // No Settle before this, so the piece is still on its way to the slot.
    ASSERT_TRUE(piece.isMovingToPosition);

    // Pressed where the piece is at this moment, so the refusal comes from the flight and not from
    // missing it.
    MouseDown(PositionOf(piece));
    EXPECT_FALSE(piece.isMouseMove);
    MouseUp(PositionOf(piece));
    Settle();

    // The same piece can be picked up again once it has landed, so the refusal ends with the
    // flight.
    MouseDown(slot);
    EXPECT_TRUE(piece.isMouseMove);
    MouseUp(slot);
}

struct LiftCase {
    const char* name;
    // Where the piece is put and pressed, measured from the middle of the scene.
    float x;
    GameSceneFixture::Shape shape;
    // How far the lift moves the piece sideways: negative to the left, positive to the right, zero
    // for no pull.
    float expectedShift;
};

void PrintTo(const LiftCase& c, std::ostream* out) { *out << c.name; }

class PatternLiftTest : public PatternTest, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(PatternLiftTest, WidePiecesArePulledInwardsNearTheEdges) {
    const LiftCase& lift = GetParam();
    const auto pieces = ReplacePieces({lift.shape});
    Pattern& piece = *pieces[0];
    const float slotY = piece.SpawnPoint()->Position().y;
    // Moves the piece along the row of its slot, so that the press at the same point hits it near
    // the edge under test.
    piece.transform().SetPosition(Vector3(lift.x, slotY, 0.0F));

    MouseDown(Vector2{lift.x, slotY});

    ASSERT_TRUE(piece.isMouseMove);
    // With RightOfEdge, 1.75 - 0.8 puts the lifted piece at x = 0.95; LeftOfEdge mirrors this with
    // -1.75 + 0.8 = -0.95.
    EXPECT_NEAR(PositionOf(piece).x, lift.x + lift.expectedShift, 1e-5F);
    EXPECT_NEAR(PositionOf(piece).y, slotY + 1.5F, 1e-5F);
    // Held pieces grow from the 0.5 of the slot to 0.95, close to full size.
    EXPECT_EQ(ContainerScale(piece), Vector3(0.95F, 0.95F, 0.0F));
    EXPECT_EQ(SortingOrder(piece), 100);
    MouseUp(Vector2{lift.x, slotY});
}

// The anchor is at one end, so this shape reaches two cells to the right and none to the left;
// kReachesLeft is its mirror image.
const GameSceneFixture::Shape kReachesRight{{0, 0}, {1, 0}, {2, 0}};
const GameSceneFixture::Shape kReachesLeft{{-2, 0}, {-1, 0}, {0, 0}};

// The pull needs two things: a position beyond 1.5 from the middle, and cells that reach towards
// the near edge. Exactly 1.5 gives no shift, and neither does 1.75 for a shape that reaches back
// to the middle.
INSTANTIATE_TEST_SUITE_P(Edges, PatternLiftTest,
                         ::testing::Values(LiftCase{"RightOfEdge", 1.75F, kReachesRight, -0.8F},
                                           LiftCase{"OnRightEdge", 1.5F, kReachesRight, 0.0F},
                                           LiftCase{"LeftOfEdge", -1.75F, kReachesLeft, 0.8F},
                                           LiftCase{"OnLeftEdge", -1.5F, kReachesLeft, 0.0F},
                                           LiftCase{"RightReachingLeftOnly", 1.75F, kReachesLeft, 0.0F},
                                           LiftCase{"LeftReachingRightOnly", -1.75F, kReachesRight, 0.0F},
                                           LiftCase{"Middle", 0.0F, kReachesRight, 0.0F}),
                         [](const ::testing::TestParamInfo<LiftCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::testing
