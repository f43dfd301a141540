// The chest: cleared lines fill it, a full chest opens once after a settled move and keeps
// its surplus, the popup grants the power-up into its slot, badges count what waits there,
// the saved game follows every step, and a new game empties it all.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "engine/TextureDecodeQueue.h"
#include "engine/UIImage.h"
#include "game/board/BoardFixture.h"
#include "game/board/Chest.h"
#include "game/board/UnlockChest.h"
#include "game/scene/ChestPopup.h"
#include "game/storage/PreferenceManager.h"

namespace game::test {
namespace {

// The tests hand these ids to OpenMagicBox and GenerateMagicCell, while Waiting and FirstCellType
// deal in CellData types, so the two sets of constants must not be mixed.
constexpr int kHammer = UnlockChest::kHammer;
constexpr int kKey = UnlockChest::kKey;
constexpr int kLaser = UnlockChest::kCrossLaser;

class ChestTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        BuildWithPopup();
    }

    // Shared by SetUp and Reopen, because the popup and the badge animators live in the scene and
    // have to be made again with each new one.
    void BuildWithPopup() {
        Build();
        board->unlockChest = ChestPopup::Build(*scene);
        for (SpawnPoint* slot : plateform->PowerPatternSpawnPoints) {
            slot->badgeAnimator = BadgeAnimator(*slot->badge);
        }
    }

    // The app closed and started again on the same store.
    void Reopen() {
        // The fillers belong to the old scene, so the list is emptied before that scene is
        // replaced. The stored preferences are left alone, which is what lets the new board find
        // the saved game.
        fillers.clear();
        scene = std::make_unique<engine::Scene>(&backend);
        BuildWithPopup();
    }

    // Just enough of the badge's animation to tell which trigger it took.
    engine::Animator* BadgeAnimator(engine::GameObject& badge) {
        auto* animator = badge.AddComponent<engine::Animator>();
        for (const char* state : {"Show", "TextChange", "Hide"}) {
            engine::AnimationClip clip;
            clip.name = state;
            animator->AddState(state, clip);
        }
        // Show is the default and has no trigger of its own here, so a badge that reads Show has
        // taken neither TextChange nor Hide since it started or was last put back.
        animator->SetDefaultState("Show");
        animator->AddTransition("", "TextChange", "TextChange");
        animator->AddTransition("", "Hide", "Hide");
        return animator;
    }

    // A drop of a one-cell piece at (0, 0) that completes `lines` rows (rows 0 .. lines-1
    // are full but for column 0, the piece stands upright).
    void DropClearing(int lines) {
        // The piece gets one cell per row in column 0: three lines give (0, 0), (0, 1) and (0, 2),
        // exactly the gaps that FillRow leaves.
        std::vector<std::pair<int, int>> shape;
        for (int y = 0; y < lines; ++y) {
            FillRow(y, {0});
            shape.emplace_back(0, y);
        }
        // With no lines to clear the loop adds nothing, and the piece still needs a cell to land.
        if (lines == 0) {
            shape.emplace_back(0, 0);
        }
        Pattern* piece = Spawn(shape);
        Land(piece, 0, 0);
        DropAndSettle(piece);
    }

    // Steps frames until the popup has granted its piece and gone.
    void FinishPopup() {
        // The limit of 600 frames turns a popup that never closes into a failed assertion below
        // instead of an endless loop. With nothing open the loop ends at once, so this may also be
        // called after a move that opened no chest.
        for (int i = 0; i < 600 && (board->IsMagicBoxOpen() || board->unlockChest->IsShowing()); ++i) {
            Frames(1);
        }
        ASSERT_FALSE(board->IsMagicBoxOpen());
        ASSERT_FALSE(board->unlockChest->IsShowing());
    }

    int Waiting(int cellType) const {
        int count = 0;
        for (Pattern* piece : board->MagicPatterns()) {
            count += piece->FirstCellType() == cellType ? 1 : 0;
        }
        return count;
    }

    static GameProgressData Saved() {
        // A function that returns a value cannot use ASSERT, so a missing save is recorded as a
        // failure and an empty record is returned for the caller to go on with.
        std::optional<GameProgressData> saved = PreferenceManager::GameProgressData();
        EXPECT_TRUE(saved.has_value());
        return saved.value_or(GameProgressData{});
    }

    static int SavedPowerUps(const GameProgressData& saved) {
        int count = 0;
        for (const PatternDataPreference& piece : saved.patternDataPreferences) {
            count += piece.patternData.isMagicPattern ? 1 : 0;
        }
        return count;
    }

    // Keys stack in slot 0, while hammers go to slot 1, as the reload test checks.
    SpawnPoint* KeySlot() const { return plateform->PowerPatternSpawnPoints[0]; }
};

TEST_F(ChestTest, ThreeLinesOnSixUnitsOpenOnceAndKeepTwo) {
    // 6 units and 3 lines make 9; the opening spends 7 and leaves 2.
    board->SetChestProgress(6);
    DropClearing(3);

    // The move has settled: the popup is open, the chest already holds only the surplus.
    EXPECT_TRUE(board->IsMagicBoxOpen());
    EXPECT_TRUE(board->unlockChest->IsShowing());
    EXPECT_EQ(board->CurrentChestValue, 2);
    EXPECT_TRUE(board->MagicPatterns().empty());

    FinishPopup();
    EXPECT_EQ(board->MagicPatterns().size(), 1U);
    EXPECT_EQ(board->CurrentChestValue, 2);
    // The sound log covers the whole test, so a count of one also shows that the surplus did not
    // open the chest again.
    const auto sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "MagicCellPopUp"), 1);
}

TEST_F(ChestTest, ThePopupsArtIsShownRarelyAndDecodedAheadOnceTheChestIsFullItsLightOnceTheChestShakes) {
    std::vector<engine::SpriteRenderer*> parts;
    board->unlockChest->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(parts, true);
    // Sets fold sprites cut from the same texture into one entry, so a size of 1 below means that
    // the whole group shares a single sheet. Rays and Burst make up the light, Dim belongs to
    // neither group, and the rest is the chest.
    std::set<engine::Texture*> chest;
    std::set<engine::Texture*> light;
    for (engine::SpriteRenderer* part : parts) {
        const std::string& name = part->gameObject().name();
        if (part->sprite != nullptr && name != "Dim") {
            (name == "Rays" || name == "Burst" ? light : chest).insert(part->sprite->texture().get());
        }
    }
    ASSERT_EQ(chest.size(), 1U);
    ASSERT_EQ(light.size(), 1U);
    ASSERT_NE(*chest.begin(), *light.begin());
    for (engine::Texture* texture : {*chest.begin(), *light.begin()}) {
        EXPECT_TRUE(texture->shownRarely());
    }
    // The sheets outlive a test: count this popup's decodes only, from the files.
    (*chest.begin())->ReleasePixels();
    (*light.begin())->ReleasePixels();
    // Both counts are read after the pixels are released, so the next use has to decode again and
    // shows up as exactly one more.
    const int chestBefore = (*chest.begin())->decodeCount();
    const int lightBefore = (*light.begin())->decodeCount();
    board->SetChestProgress(6);
    DropClearing(3);
    ASSERT_TRUE(board->unlockChest->IsShowing());
    const engine::Animator& animator = *board->unlockChest->animator;
    ASSERT_EQ(animator.currentState(), "Open");
    // The light may be decoded once the animation reaches kLateArtAt, so the check that it has not
    // been is meaningful only before that time.
    ASSERT_LT(animator.stateTime(), ChestPopup::kLateArtAt);
    // Decoding runs on a queue beside the frames; without this wait the counts could be read while
    // a decode is still pending.
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_EQ((*chest.begin())->decodeCount(), chestBefore + 1) << "decoded on the side before the popup opened";
    EXPECT_EQ((*light.begin())->decodeCount(), lightBefore) << "not beside the board's layers";

    // Steps to the first frame past kLateArtAt. The loop also ends if the state leaves Open, so it
    // cannot hang, and the next expectation reports that case.
    while (animator.currentState() == "Open" && animator.stateTime() <= ChestPopup::kLateArtAt) {
        Frames(1);
    }
    EXPECT_EQ(animator.currentState(), "Open") << "the chest still shakes";
    engine::TextureDecodeQueue::WaitIdle();
    EXPECT_EQ((*light.begin())->decodeCount(), lightBefore + 1) << "decoded while the chest shakes";
}

TEST_F(ChestTest, OneChestAMoveAndTheSurplusOpensTheNextOnlyWhenItReachesSeven) {
    // The first move adds 1 and the opening takes 7: 7 becomes 1, 13 becomes 7 and 12 becomes 6.
    // Of these, 7 is again a full chest, so that case opens on the second move.
    struct Case {
        int before;
        int afterFirst;
        bool opensOnSecond;
    };
    // One line cleared by the first move, none by the second.
    const Case cases[] = {{7, 1, false}, {13, 7, true}, {12, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The restart removes the power-ups and cells of the previous case, so the piece counts
        // below start from zero.
        board->OnRestart();
        Frames(2);
        board->SetChestProgress(c.before);
        DropClearing(1);
        EXPECT_TRUE(board->IsMagicBoxOpen());
        EXPECT_EQ(board->CurrentChestValue, c.afterFirst);
        FinishPopup();
        ASSERT_EQ(board->MagicPatterns().size(), 1U);

        // A lone cell at (4, 4) completes no line and adds nothing to the chest, so an opening
        // after this move can come from the surplus alone.
        Pattern* piece = Spawn({{0, 0}});
        Land(piece, 4, 4);
        DropAndSettle(piece);
        EXPECT_EQ(board->IsMagicBoxOpen(), c.opensOnSecond);
        EXPECT_EQ(board->CurrentChestValue, c.opensOnSecond ? c.afterFirst - 7 : c.afterFirst);
        FinishPopup();
        EXPECT_EQ(board->MagicPatterns().size(), c.opensOnSecond ? 2U : 1U);
    }
}

TEST_F(ChestTest, EachCycleOfTenOpeningsHoldsAtMostTwoKeysAndTwoLasers) {
    // An id of -1 leaves the choice to the board; the popup's magicCellType then tells what was
    // chosen.
    const auto open = [this](int id) {
        board->OpenMagicBox(id);
        return board->unlockChest->magicCellType;
    };
    // Two forced keys use up the key limit of this cycle. With the three draws and the five after
    // them that makes ten openings, a whole cycle.
    open(kKey);
    open(kKey);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(open(-1), kKey);
    }
    // Whatever the three gave, the rest of the cycle holds no key and at most two lasers.
    int lasers = board->totalGeneratedLaser;
    for (int i = 0; i < 5; ++i) {
        const int id = open(-1);
        EXPECT_NE(id, kKey);
        lasers += id == kLaser ? 1 : 0;
    }
    EXPECT_LE(lasers, 2);
    EXPECT_EQ(board->totalGeneratedMagicCell, 0);  // ten openings: a new cycle
    EXPECT_EQ(board->totalGeneratedKey, 0);

    // Over many cycles every kind comes, within the limits of each cycle.
    std::map<int, int> total;
    // The counters have just gone back to zero, so each inner loop lines up with one cycle;
    // starting in the middle of one would mix the limits of two.
    for (int cycle = 0; cycle < 30; ++cycle) {
        std::map<int, int> kinds;
        for (int i = 0; i < Chest::kCycleLength; ++i) {
            ++kinds[open(-1)];
        }
        // Indexing the map adds a zero for a kind that never came, which the sum below takes
        // without harm.
        EXPECT_LE(kinds[kKey], 2);
        EXPECT_LE(kinds[kLaser], 2);
        for (const auto& [id, count] : kinds) {
            total[id] += count;
        }
    }
    EXPECT_GT(total[kKey], 0);
    EXPECT_GT(total[kLaser], 0);
    EXPECT_GT(total[kHammer], total[kKey]);
    FinishPopup();
}

TEST_F(ChestTest, BadgeShowsFromTwoWaitingPiecesAndHidesAtOne) {
    SpawnPoint* slot = KeySlot();
    // Grants the key directly, without filling the chest, and runs a frame before the badge is
    // read.
    const auto grant = [this] {
        board->GenerateMagicCell(kKey);
        Frames(1);
    };
    grant();
    EXPECT_FALSE(slot->badge->activeSelf()) << "one key";
    EXPECT_EQ(slot->badgeText->text, "1");
    grant();
    EXPECT_TRUE(slot->badge->activeSelf()) << "two keys";
    EXPECT_EQ(slot->badgeText->text, "2");
    // Going from one key to two makes the badge appear in its default state; going from two to
    // three changes the number on a badge already shown.
    EXPECT_EQ(slot->badgeAnimator->currentState(), "Show");
    grant();
    EXPECT_EQ(slot->badgeText->text, "3");
    EXPECT_EQ(slot->badgeAnimator->currentState(), "TextChange");

    // Each key used on a lock: down to two the number changes, at one the badge hides.
    const std::pair<const char*, const char*> uses[] = {{"2", "TextChange"}, {"1", "Hide"}};
    for (const auto& [text, state] : uses) {
        SCOPED_TRACE(text);
        // Puts the animator back to Show, so the state read below was triggered by this key and
        // not by the one before.
        slot->badgeAnimator->Play("Show");
        Fill(6, 6, CellData::LOCK);
        Pattern* key = board->MagicPatterns().front();
        Land(key, 6, 6);
        DropAndSettle(key);
        Frames(1);
        EXPECT_EQ(slot->badgeText->text, text);
        EXPECT_EQ(slot->badgeAnimator->currentState(), state);
        // The key opened the lock: the cell is ordinary now and can be cleared.
        EXPECT_EQ(At(6, 6)->Cell->Type(), CellData::NORMAL);
        // The cell is emptied by hand so that the next round can place a lock there again. The
        // piece is reached through the grid cell, so it has to be destroyed before Clear.
        At(6, 6)->Cell->Pattern->gameObject().scene().Destroy(&At(6, 6)->Cell->Pattern->gameObject());
        At(6, 6)->Clear();
    }
    EXPECT_EQ(Waiting(CellData::KEY), 1);
}

TEST_F(ChestTest, SaveAtTheEndOfTheOpeningMoveHasTheSurplusAndThePieceOnlyOnceGranted) {
    // 6 and 1 make exactly 7, so the save must hold 0 for the chest while the popup is still open.
    board->SetChestProgress(6);
    DropClearing(1);
    ASSERT_TRUE(board->IsMagicBoxOpen());
    GameProgressData saved = Saved();
    EXPECT_EQ(saved.currentChestValue, 0);
    EXPECT_EQ(SavedPowerUps(saved), 0);

    FinishPopup();
    saved = Saved();
    EXPECT_EQ(saved.currentChestValue, 0);
    EXPECT_EQ(SavedPowerUps(saved), 1);
}

TEST_F(ChestTest, SavedPowerUpsComeBackStackedWithTheirBadgeAndTheChestValue) {
    for (int id : {kKey, kKey, kKey, kHammer}) {
        board->GenerateMagicCell(id);
    }
    board->SetChestProgress(5);
    // No piece is dropped in this test, so the save is written by an explicit call.
    board->UpdateGameProgressData();

    Reopen();
    Frames(1);
    EXPECT_EQ(Waiting(CellData::KEY), 3);
    EXPECT_EQ(Waiting(CellData::HAMMER), 1);
    EXPECT_EQ(board->CurrentChestValue, 5);
    for (Pattern* piece : board->MagicPatterns()) {
        const int slot = piece->FirstCellType() == CellData::KEY ? 0 : 1;
        EXPECT_EQ(piece->SpawnPoint(), plateform->PowerPatternSpawnPoints[static_cast<std::size_t>(slot)]);
    }
    EXPECT_TRUE(KeySlot()->badge->activeSelf());
    EXPECT_EQ(KeySlot()->badgeText->text, "3");
    // A single hammer waits in slot 1, below the two pieces from which a badge shows.
    EXPECT_FALSE(plateform->PowerPatternSpawnPoints[1]->badge->activeSelf());
}

TEST_F(ChestTest, ARestartEmptiesTheChestEvenWithThePopupOpen) {
    board->GenerateMagicCell(kKey);
    board->GenerateMagicCell(kKey);
    // 7 and 1 make 8, so the opening leaves a surplus of 1; the 0 expected at the end therefore
    // proves that the restart dropped the surplus too.
    board->SetChestProgress(7);
    DropClearing(1);
    ASSERT_TRUE(board->IsMagicBoxOpen());

    board->OnRestart();
    // As many frames as FinishPopup allows, so a grant left over from the open popup would have
    // had time to arrive.
    Frames(600);
    EXPECT_FALSE(board->IsMagicBoxOpen());
    EXPECT_FALSE(board->unlockChest->IsShowing());
    EXPECT_TRUE(board->MagicPatterns().empty());
    for (Pattern* piece : board->AllPatterns()) {
        EXPECT_FALSE(piece->IsMagicPattern());
    }
    EXPECT_EQ(board->CurrentChestValue, 0);
    EXPECT_EQ(board->MaxChestValue, 7);
    EXPECT_FALSE(KeySlot()->badge->activeSelf());
}

// The chest bar: a 400 px bar whose fill travels from -400 (empty) to 0 (full).
class ChestBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* bar = scene.CreateGameObject("ChestBar");
        back = bar->AddComponent<engine::UIImage>();
        back->size = {400.0F, 34.0F};
        fill = scene.CreateGameObject("Fill", &bar->transform())->AddComponent<engine::UIImage>();
        travel = &scene.CreateGameObject("Travel", &bar->transform())->transform();
        slider = bar->AddComponent<CustomSlider>();
        slider->fillAreaSpriteRenderer = back;
        slider->fillTransform = travel;
        slider->fillImage = fill;
        // The slider has to start before it accepts a reset, so a frame runs first;
        // ChestBarBeforeStart below covers the reset that comes too early.
        scene.Frame();
        slider->ResetProgress(0.0F, 7.0F, false);
    }

    float X() const { return travel->localPosition().x; }

    // The scene takes the backend's address, so the backend is declared first: it is built before
    // the scene and destroyed after it.
    engine::HeadlessBackend backend;
    engine::Scene scene{&backend};
    engine::UIImage* back = nullptr;
    engine::UIImage* fill = nullptr;
    engine::Transform* travel = nullptr;
    CustomSlider* slider = nullptr;
};

TEST_F(ChestBarTest, SlidesToTheValueInAQuarterSecondAndStopsFullAboveTheTop) {
    EXPECT_FLOAT_EQ(X(), -400.0F);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0F);

    // 3.5 of 7 is half, so the fill should come to rest at -400 + 200 = -200.
    slider->StartSlider(3.5F, true);
    EXPECT_TRUE(slider->IsSliderMoving());
    scene.RunFrames(8);  // about half of the slide
    EXPECT_GT(X(), -400.0F);
    EXPECT_LT(X(), -200.0F);
    // 8 and 12 frames make 20, past the 15 that a quarter second takes at 60 frames a second.
    scene.RunFrames(12);
    EXPECT_FLOAT_EQ(X(), -200.0F);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.5F);

    // 9 lies above the maximum of 7, and the bar stops at position 0 and amount 1 instead of
    // running past its end.
    slider->StartSlider(9.0F, true);
    scene.RunFrames(30);
    EXPECT_FLOAT_EQ(X(), 0.0F);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0F);

    // The opening's reset jumps to the surplus at once.
    slider->ResetProgress(2.0F, 7.0F, false);
    EXPECT_FALSE(slider->IsSliderMoving());
    // 2 of 7 puts the fill at about -285.7, with no frame run since the reset.
    EXPECT_NEAR(X(), -400.0F + 400.0F * 2.0F / 7.0F, 1e-3);
}

TEST(ChestBarBeforeStart, AResetBeforeTheBarStartedChangesNothing) {
    // A bare slider outside a scene is never started, so its value and maximum stay at 1 and do
    // not become 3 and 7.
    CustomSlider slider;
    slider.ResetProgress(3.0F, 7.0F, true);
    EXPECT_FLOAT_EQ(slider.maxValue, 1.0F);
    EXPECT_FLOAT_EQ(slider.value, 1.0F);
    EXPECT_FALSE(slider.IsSliderMoving());
}

}  // namespace
}  // namespace game::test
