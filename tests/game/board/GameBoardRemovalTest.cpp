/*
 * Follows cells as they leave the board, frame by frame, together with the effects that go with
 * them. RemoveCells works through a list of board cells, plays pooled effects in the colour of the
 * piece that caused the removal, and the cells then shrink away as ResizeCell shows for a single
 * one. Routines run their first step inside StartRoutine, so the start frame has already happened
 * when a test begins to call Frames. The effect pools belong to the board and keep their members
 * between removals, which makes the order of removals and Idle calls matter. Two further tests
 * cover a real-time delay and objects that follow particles.
 */
#include <gtest/gtest.h>

#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "game/board/AttachGameObjectsToParticles.h"
#include "game/board/BoardFixture.h"

namespace game::test {
namespace {

class GameBoardRemovalTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Build();
    }

    // The piece supplies the effect colour; the cells being removed need not belong to it.
    void Remove(Pattern* piece, std::vector<GridCell*> cells) {
        board->StartRoutine(board->RemoveCells(piece, {cells.begin(), cells.end()}, 0.0F));
    }

    // The one member that plays, or null.
    static engine::GameObject* Active(const EffectPool& pool) {
        engine::GameObject* playing = nullptr;
        for (const auto& member : pool.Members()) {
            if (member->activeSelf()) {
                // The check records a failure without stopping, so with several active members the
                // last one is returned.
                EXPECT_EQ(playing, nullptr) << "more than one plays";
                playing = member.get();
            }
        }
        return playing;
    }
    // Stands in for effects that have finished playing: an inactive member is free for reuse.
    static void Idle(const EffectPool& pool) {
        for (const auto& member : pool.Members()) {
            member->SetActive(false);
        }
    }
};

TEST_F(GameBoardRemovalTest, CellShrinksAndIsGoneInTheFourthFrameAfterTheStartFrame) {
    Cell* cell = Fill(2, 2);
    Pattern* owner = cell->Pattern;
    // The same id is entered twice to show that finishing one removal erases a single entry, not
    // all equal ones.
    board->processIds = {"GridCell22", "GridCell22"};
    board->StartRoutine(board->ResizeCell({0.0F, 0.0F}, At(2, 2)));

    // 1 -> 0.67 in the start frame, then 0.43, 0.26 and 0.15.
    const std::vector<float> expected{2.0F / 3.0F, 0.426F, 0.260F, 0.152F};
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        EXPECT_NEAR(cell->transform().localScale().x, expected[frame], 0.002F) << frame;
        EXPECT_TRUE(At(2, 2)->IsFilled()) << frame;
        // No frame is advanced after the last size, so three frames have passed when the loop ends
        // and the next one is the fourth, in which the cell goes.
        if (frame + 1 < expected.size()) {
            Frames(1);
        }
    }
    Frames(1);
    EXPECT_TRUE(At(2, 2)->IsEmpty());
    EXPECT_EQ(cell->SpriteRenderer()->sprite, nullptr);
    EXPECT_TRUE(owner->Cells().empty());
    // The piece drops both the cell and its data record; the two lists have to stay the same
    // length.
    EXPECT_TRUE(owner->PatternDatum().cellData.empty());
    EXPECT_EQ(board->processIds, std::vector<std::string>{"GridCell22"});  // one entry per removal
}

TEST_F(GameBoardRemovalTest, RemovingACellKeepsTheOtherCellsOfThePieceOnTheirOwnRecords) {
    Pattern* piece = Spawn({{0, 0}, {1, 0}, {2, 0}});
    Land(piece, 1, 1);
    Cell* last = piece->Cells()[2];
    // The piece lies on (1, 1) to (3, 1), so this removes its middle cell, the record with x = 1.
    board->StartRoutine(board->ResizeCell({0.0F, 0.0F}, At(2, 1)));
    Frames(5);

    ASSERT_EQ(piece->Cells().size(), 2U);
    ASSERT_EQ(piece->PatternDatum().cellData.size(), 2U);
    // CellData points into the piece's vector. Erasing record 1 moves the last record from slot 2
    // to slot 1, so the pointer must be moved along or it would point past the end.
    EXPECT_EQ(last->CellData(), &piece->PatternDatum().cellData[1]);
    EXPECT_EQ(last->CellData()->x, 2);
}

TEST_F(GameBoardRemovalTest, EffectsComeFromThePoolsAndTheBloomTakesThePieceColour) {
    // The board makes one of each effect ahead (a bloom per colour), none of them playing.
    const std::size_t colours = board->bloomEffectPrefabs.size();
    // Colour 5 is used below, so at least six blooms are needed.
    ASSERT_GT(colours, 5U);
    EXPECT_EQ(board->bloomEffects.size(), colours);
    EXPECT_EQ(board->blockBreakEffects.size(), 1U);
    EXPECT_EQ(board->dustEffects.size(), 1U);
    EXPECT_EQ(Active(board->bloomEffects), nullptr);
    EXPECT_EQ(Active(board->blockBreakEffects), nullptr);
    EXPECT_EQ(Active(board->dustEffects), nullptr);

    Fill(1, 1);
    Fill(2, 2);
    Fill(3, 3);
    Fill(4, 4);
    // Two pieces in colours 2 and 5, on slots 0 and 1. They stay in their slots and merely lend
    // their colour to the removals.
    Pattern* red = Spawn({{0, 0}}, 2);
    Pattern* blue = Spawn({{0, 0}}, 5, 1);

    // The first removal makes nothing: it plays the ones made ahead.
    Remove(red, {At(1, 1)});
    ASSERT_EQ(board->bloomEffects.size(), colours);
    engine::GameObject* bloom = Active(board->bloomEffects);
    ASSERT_NE(bloom, nullptr);
    EXPECT_EQ(bloom->name(), "BloomEffect2");
    // The bloom stands free in the scene, so its position is a world position.
    EXPECT_EQ(bloom->transform().parent(), nullptr);
    EXPECT_EQ(bloom->transform().position(), At(1, 1)->transform().position());
    ASSERT_EQ(board->blockBreakEffects.size(), 1U);
    const engine::Material* material =
        board->blockBreakEffects.Members()[0]->GetComponent<engine::ParticleSystem>()->material;
    ASSERT_NE(material, nullptr);
    // The material is one of the board's own, picked from a list, so the test checks that the
    // pointer lies within that array rather than expecting a particular entry.
    EXPECT_GE(material, board->blockShapeMaterials.data());
    EXPECT_LT(material, board->blockShapeMaterials.data() + board->blockShapeMaterials.size());
    EXPECT_EQ(board->dustEffects.size(), 1U);
    EXPECT_EQ(At(1, 1)->SpriteRenderer()->sprite, board->normalGridCellSprite);

    // While the first effects still play, a second removal needs new ones.
    Remove(red, {At(2, 2)});
    // Blooms of other colours are idle, but they cannot replace the busy one of colour 2, so the
    // pool grows by one.
    EXPECT_EQ(board->bloomEffects.size(), colours + 1);
    EXPECT_EQ(board->blockBreakEffects.size(), 2U);

    // Idle effects are reused, a bloom by its colour.
    Idle(board->bloomEffects);
    Idle(board->blockBreakEffects);
    Idle(board->dustEffects);
    Remove(blue, {At(3, 3)});
    // The colour 5 bloom made ahead has not been used yet, so no new one is needed.
    EXPECT_EQ(board->bloomEffects.size(), colours + 1);
    ASSERT_NE(Active(board->bloomEffects), nullptr);
    EXPECT_EQ(Active(board->bloomEffects)->name(), "BloomEffect5");
    EXPECT_EQ(board->blockBreakEffects.size(), 2U);
    EXPECT_EQ(board->dustEffects.size(), 2U);
    // Both break effects were idle, and the first in the pool is the one that plays again.
    EXPECT_TRUE(board->blockBreakEffects.Members()[0]->activeSelf());

    Remove(red, {At(4, 4)});
    EXPECT_EQ(board->bloomEffects.size(), colours + 1);
    // Two idle blooms of colour 2 exist by now. The older is taken and must be moved to the new
    // cell.
    EXPECT_TRUE(bloom->activeSelf());
    EXPECT_EQ(bloom->transform().position(), At(4, 4)->transform().position());
}

TEST_F(GameBoardRemovalTest, CellsOfOneListGoOnePerFrame) {
    Fill(0, 0);
    Fill(1, 0);
    Fill(2, 0);
    Pattern* piece = Spawn({{0, 0}});
    Remove(piece, {At(0, 0), At(1, 0), At(2, 0)});
    // The first cell takes the usual four frames. Each later cell starts one frame after its
    // predecessor, so they vanish in frames 4, 5 and 6.
    Frames(4);
    EXPECT_TRUE(At(0, 0)->IsEmpty());
    EXPECT_TRUE(At(1, 0)->IsFilled());
    Frames(1);
    EXPECT_TRUE(At(1, 0)->IsEmpty());
    EXPECT_TRUE(At(2, 0)->IsFilled());
    Frames(1);
    EXPECT_TRUE(At(2, 0)->IsEmpty());
}

TEST_F(GameBoardRemovalTest, DisableGameObjectWaitsRealTime) {
    engine::GameObject* target = scene->CreateGameObject("Target");
    board->StartRoutine(board->DisableGameObject(target, 1.0F));
    // With game time frozen, a wait measured in scaled time would never end.
    engine::Time::SetTimeScale(0.0F);
    // One second is about 60 frames. Checking after 59 and again after 61 leaves a frame of slack
    // on either side for rounding.
    Frames(59);
    EXPECT_TRUE(target->activeSelf());
    Frames(2);
    EXPECT_FALSE(target->activeSelf());
}

TEST_F(GameBoardRemovalTest, FollowersSitOnLiveParticlesAndHideWhenTheyDie) {
    engine::GameObject* effect = scene->CreateGameObject("Effect");
    // Away from the origin, a mix-up of local and world positions would show in the comparison
    // below.
    effect->transform().SetPosition({1.0F, 2.0F, 0.0F});
    auto* particles = effect->AddComponent<engine::ParticleSystem>();
    particles->burstCount = 4;
    // Equal bounds give all four particles the same 0.2 second life: they are alive after two
    // frames and dead after thirty more.
    particles->lifetimeMin = particles->lifetimeMax = 0.2F;
    particles->deactivateWhenDone = false;
    auto* followers = effect->AddComponent<AttachGameObjectsToParticles>();
    // The prefab is a factory that receives the scene and the parent for the new follower.
    followers->m_Prefab = [](engine::Scene& s, engine::Transform* parent) {
        return s.CreateGameObject("Spark", parent);
    };

    Frames(2);
    ASSERT_EQ(followers->m_Instances.size(), 4U);
    for (std::size_t i = 0; i < 4; ++i) {
        engine::GameObject* follower = followers->m_Instances[i];
        EXPECT_TRUE(follower->activeSelf());
        EXPECT_EQ(follower->transform().parent(), &effect->transform());
        // Followers are matched to particles by index, so follower i sits on particle i.
        const engine::Vector3 at = particles->ParticleWorldPosition(particles->particles()[i]);
        EXPECT_NEAR(follower->transform().position().x, at.x, 1e-4F);
        EXPECT_NEAR(follower->transform().position().y, at.y, 1e-4F);
    }

    Frames(30);
    EXPECT_EQ(particles->particleCount(), 0);
    // Followers are hidden rather than destroyed, so the list keeps its four entries.
    EXPECT_EQ(followers->m_Instances.size(), 4U);
    for (engine::GameObject* follower : followers->m_Instances) {
        EXPECT_FALSE(follower->activeSelf());
    }
}

}  // namespace
}  // namespace game::test
