// Dragging a piece: who picks it up, how it lifts, where it flies on release. Driven through
// the whole game scene with injected pointer events, one event a frame.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "game/board/GameBoardTestAccess.h"
#include "game/scene/GameSceneFixture.h"

namespace game::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

class PatternTest : public GameSceneFixture {
protected:
    Vector2 PositionOf(const Pattern& piece) const { return piece.transform().position().xy(); }
    Vector3 ContainerScale(const Pattern& piece) const { return piece.cellContainer->transform().localScale(); }
    static Vector3 CellScale(Pattern& piece) { return piece.Cells().front()->transform().localScale(); }
    static int SortingOrder(Pattern& piece) { return piece.Cells().front()->SpriteRenderer()->sortingOrder; }

    // Off the board and off every slot.
    static constexpr Vector2 kNowhere{0.0F, 4.6F};
};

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
    MouseDown(other);
    EXPECT_FALSE(piece.isMouseMove);
    EXPECT_TRUE(pieces[1]->isMouseMove);
    EXPECT_EQ(PositionOf(piece), resting);
    EXPECT_NEAR(piece.currentInputPosition.x, other.x, 1e-3F);
    MouseUp(other);
}

TEST_F(PatternTest, OnlyTheFirstFingerPicksUpAndDrags) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    const auto pieces = ReplacePieces({kBar3});
    Pattern& piece = *pieces[0];
    const Vector2 resting = PositionOf(piece);

    TouchDown(0, kNowhere);
    TouchDown(1, resting);  // a second finger on the piece
    EXPECT_FALSE(piece.isMouseMove);
    EXPECT_EQ(PositionOf(piece), resting);
    TouchUp(1, resting);
    TouchUp(0, kNowhere);

    TouchDown(0, resting);
    ASSERT_TRUE(piece.isMouseMove);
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
    EXPECT_EQ(SortingOrder(piece), 20);
    MouseUp(kNowhere);
    Settle();

    EXPECT_FALSE(piece.IsPlaced());
    EXPECT_NEAR(PositionOf(piece).x, slot.x, 1e-4F);
    EXPECT_NEAR(PositionOf(piece).y, slot.y, 1e-4F);
    EXPECT_EQ(ContainerScale(piece), Vector3(0.5F, 0.5F, 0.0F));
    EXPECT_EQ(CellScale(piece), Vector3(1.1F, 1.1F, 0.0F));
    EXPECT_EQ(SortingOrder(piece), 10);
    EXPECT_FALSE(piece.SpawnPoint()->cellContainer->activeSelf());
    for (GridCell* cell : board_->GridCells()) {
        EXPECT_FALSE(cell->IsPlaced);
    }
}

TEST_F(PatternTest, PowerUpReleasedOffTheBoardReturnsAtFullScale) {
    Pattern* key = board_->GenerateKey();
    ASSERT_NE(key, nullptr);
    Frames(kAppearFrames);
    const Vector2 slot = key->SpawnPoint()->Position().xy();

    MouseDown(slot);
    ASSERT_TRUE(key->isMouseMove);
    EXPECT_NEAR(PositionOf(*key).y, slot.y + 0.9F, 1e-4F);  // lifted, no run-ahead
    MouseMove(kNowhere);
    EXPECT_NEAR(PositionOf(*key).x, kNowhere.x, 1e-3F);
    EXPECT_NEAR(PositionOf(*key).y, kNowhere.y + 0.9F, 1e-3F);
    MouseUp(kNowhere);
    Settle();

    EXPECT_FALSE(key->IsPlaced());
    EXPECT_NEAR(PositionOf(*key).x, slot.x, 1e-4F);
    EXPECT_NEAR(PositionOf(*key).y, slot.y, 1e-4F);
    EXPECT_EQ(ContainerScale(*key), Vector3(1.0F, 1.0F, 0.0F));
    EXPECT_EQ(CellScale(*key), Vector3(1.0F, 1.0F, 0.0F));
    EXPECT_EQ(SortingOrder(*key), 18);
}

TEST_F(PatternTest, MatchWithoutTheBaseCellIsNoFit) {
    // No cell at (0, 0): the base is the hidden template cell 0, which no shown cell covers.
    const auto pieces = ReplacePieces({{{1, 0}, {2, 0}}});
    Pattern& piece = *pieces[0];
    ASSERT_EQ(piece.BaseCell(), piece.GetAllCells().front());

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
    const auto plan = app::PieceDrag::PlanDrag(*board_, 0, 3, 4, &error);
    ASSERT_TRUE(plan.has_value()) << error;
    MouseDown(plan->press);
    for (Vector2 point : plan->moves) {
        MouseMove(point);
    }

    backend_.InjectPause(true);
    Frames(1);
    EXPECT_TRUE(piece.isDragStarted);  // going away alone does nothing
    backend_.InjectPause(false);
    Frames(1);
    EXPECT_FALSE(piece.isMouseMove);
    Settle();

    EXPECT_TRUE(piece.IsPlaced());
    for (const auto& [x, y] : kSquare2) {
        EXPECT_TRUE(BoardCell(3 + x, 4 + y)->IsPlaced);
    }
    MouseUp(plan->release);
}

enum class Block { EventPause, MagicBoxOpen, GameEnd };

class PatternBlockedTest : public PatternTest, public ::testing::WithParamInterface<Block> {};

TEST_P(PatternBlockedTest, NoPieceReactsWhileTheBoardBlocksInput) {
    const auto pieces = ReplacePieces({kBar3});
    Pattern& piece = *pieces[0];
    const Vector2 resting = PositionOf(piece);
    switch (GetParam()) {
        case Block::EventPause: board_->SetIsEventPause(true); break;
        case Block::MagicBoxOpen: GameBoardTestAccess::SetIsMagicBoxOpen(*board_, true); break;
        case Block::GameEnd: GameBoardTestAccess::SetIsGameEnd(*board_, true); break;
    }

    MouseDown(resting);
    MouseMove(Vector2{0.0F, 0.0F});
    EXPECT_FALSE(piece.isMouseMove);
    EXPECT_EQ(PositionOf(piece), resting);
    // Not even the press is recorded.
    EXPECT_EQ(piece.startInputPosition, Vector2{});
    MouseUp(Vector2{0.0F, 0.0F});
}

INSTANTIATE_TEST_SUITE_P(Flags, PatternBlockedTest,
                         ::testing::Values(Block::EventPause, Block::MagicBoxOpen, Block::GameEnd));

TEST_F(PatternTest, AFlyingPieceCannotBePickedUpUntilItArrives) {
    const auto pieces = ReplacePieces({kBar3});
    Pattern& piece = *pieces[0];
    const Vector2 slot = piece.SpawnPoint()->Position().xy();
    MouseDown(slot);
    MouseMove(kNowhere);
    MouseUp(kNowhere);
    ASSERT_TRUE(piece.isMovingToPosition);

    MouseDown(PositionOf(piece));
    EXPECT_FALSE(piece.isMouseMove);
    MouseUp(PositionOf(piece));
    Settle();

    MouseDown(slot);
    EXPECT_TRUE(piece.isMouseMove);
    MouseUp(slot);
}

struct LiftCase {
    const char* name;
    float x;
    GameSceneFixture::Shape shape;
    float expectedShift;
};

class PatternLiftTest : public PatternTest, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(PatternLiftTest, WidePiecesArePulledInwardsNearTheEdges) {
    const LiftCase& lift = GetParam();
    const auto pieces = ReplacePieces({lift.shape});
    Pattern& piece = *pieces[0];
    const float slotY = piece.SpawnPoint()->Position().y;
    piece.transform().SetPosition(Vector3(lift.x, slotY, 0.0F));

    MouseDown(Vector2{lift.x, slotY});

    ASSERT_TRUE(piece.isMouseMove);
    EXPECT_NEAR(PositionOf(piece).x, lift.x + lift.expectedShift, 1e-5F);
    EXPECT_NEAR(PositionOf(piece).y, slotY + 1.5F, 1e-5F);
    EXPECT_EQ(ContainerScale(piece), Vector3(0.95F, 0.95F, 0.0F));
    EXPECT_EQ(SortingOrder(piece), 20);
    MouseUp(Vector2{lift.x, slotY});
}

const GameSceneFixture::Shape kReachesRight{{0, 0}, {1, 0}, {2, 0}};
const GameSceneFixture::Shape kReachesLeft{{-2, 0}, {-1, 0}, {0, 0}};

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
