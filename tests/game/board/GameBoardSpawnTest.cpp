/*
 * Tests how pieces are drawn from the level's catalogue and built on their slots. GeneratePatterns
 * fills three slots, taking the first two from a main pool and the third from its own pool, both
 * filtered by the stored current score, and avoids the id in the slot just before. The draws are
 * random, so those tests refill many times and compare the set of ids seen per slot. The remaining
 * tests build one chosen piece with Spawn or SpawnPowerUp and examine its cells, anchor, scale and
 * lists. The lock tests preset the board's running cell count and its limit, because building a
 * piece reads and changes both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Random.h"
#include "game/board/BoardFixture.h"
#include "game/storage/PreferenceManager.h"

namespace game::test {
namespace {

class GameBoardSpawnTest : public BoardFixture {
protected:
    // Draws `refills` times and records the id drawn for each slot.
    std::vector<std::array<int, 3>> Draw(int refills) {
        std::vector<std::array<int, 3>> draws;
        for (int i = 0; i < refills; ++i) {
            board->GeneratePatterns();
            auto& spawned = board->SpawnPatterns();
            // A fatal assertion cannot be used in a function that returns a value, so a wrong size
            // is just reported here and the loop below guards its own indices.
            EXPECT_EQ(spawned.size(), 3U);
            std::array<int, 3> ids{};
            for (std::size_t slot = 0; slot < spawned.size() && slot < 3; ++slot) {
                // The pieces must be listed in slot order, since the recorded ids are told apart
                // by position alone.
                EXPECT_EQ(spawned[slot]->PatternDatum().PatternNumber, static_cast<int>(slot));
                EXPECT_EQ(spawned[slot]->SpawnPoint(), plateform->PatternSpawnPoints[slot]);
                ids[slot] = spawned[slot]->PatternDatum().id;
            }
            draws.push_back(ids);
        }
        return draws;
    }

    // Collapses all refills into the distinct ids one slot has produced, which can be compared
    // with the pool it draws from.
    static std::set<int> IdsOfSlot(const std::vector<std::array<int, 3>>& draws, std::size_t slot) {
        std::set<int> ids;
        for (const auto& draw : draws) {
            ids.insert(draw[slot]);
        }
        return ids;
    }

    // Compares neighbouring slots. The third slot is not compared with the first, because those
    // two may hold the same id.
    static void ExpectNoRepeatOfThePreviousSlot(const std::vector<std::array<int, 3>>& draws) {
        for (const auto& draw : draws) {
            EXPECT_NE(draw[1], draw[0]);
            EXPECT_NE(draw[2], draw[1]);
        }
    }
};

// Main pool: ids 1, 2, 3 always and 5 from a score of 500; third-slot pool: 10 and 11
// (frequency 7 counts like 1) always and 12 from 500.
std::string PoolsLevel() {
    // After the cells, an entry takes its frequency, where 0 means the main pool and other values
    // the third-slot pool, and then the score from which it is eligible.
    return LevelText(8, {Entry(1, {{0, 0}}), Entry(2, {{0, 0}}), Entry(3, {{0, 0}}), Entry(5, {{0, 0}}, 0, 500),
                         Entry(10, {{0, 0}}, 1), Entry(11, {{0, 0}}, 7), Entry(12, {{0, 0}}, 1, 500)});
}

TEST_F(GameBoardSpawnTest, SlotsDrawFromTheirScoreFilteredPoolsWithoutRepeatingTheSlotBefore) {
    Build(PoolsLevel());

    // One point under the threshold of ids 5 and 12; the second half sits exactly on it, which
    // shows that the limit is inclusive.
    PreferenceManager::SetCurrentScore(499);
    // Sixty refills make it very unlikely that an eligible id never turns up: with four ids drawn
    // evenly, the chance of missing a given one is 0.75 to the power of 60.
    auto draws = Draw(60);
    ExpectNoRepeatOfThePreviousSlot(draws);
    EXPECT_EQ(IdsOfSlot(draws, 0), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(IdsOfSlot(draws, 1), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(IdsOfSlot(draws, 2), (std::set<int>{10, 11}));

    PreferenceManager::SetCurrentScore(500);
    draws = Draw(60);
    ExpectNoRepeatOfThePreviousSlot(draws);
    EXPECT_EQ(IdsOfSlot(draws, 0), (std::set<int>{1, 2, 3, 5}));
    EXPECT_EQ(IdsOfSlot(draws, 2), (std::set<int>{10, 11, 12}));
}

TEST_F(GameBoardSpawnTest, EmptyPoolsDrawFromTheWholeCatalogue) {
    // Nothing is eligible at a score of 0: every slot draws from all four entries.
    Build(LevelText(8, {Entry(1, {{0, 0}}, 0, 100), Entry(2, {{0, 0}}, 0, 100), Entry(3, {{0, 0}}, 1, 100),
                        Entry(4, {{0, 0}}, 1, 100)}));
    // No score was stored, so it is 0 and all four entries are below their limit of 100.
    auto draws = Draw(60);
    ExpectNoRepeatOfThePreviousSlot(draws);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(IdsOfSlot(draws, slot), (std::set<int>{1, 2, 3, 4})) << "slot " << slot;
    }
    // At 100 the pools hold their own entries again.
    PreferenceManager::SetCurrentScore(100);
    draws = Draw(30);
    EXPECT_EQ(IdsOfSlot(draws, 0), (std::set<int>{1, 2}));
    EXPECT_EQ(IdsOfSlot(draws, 2), (std::set<int>{3, 4}));
}

TEST_F(GameBoardSpawnTest, EmptyThirdSlotPoolLetsTheThirdSlotRepeatTheFirst) {
    Build(
        LevelText(8, {Entry(1, {{0, 0}}), Entry(2, {{0, 0}}), Entry(3, {{0, 0}}, 1, 100), Entry(4, {{0, 0}}, 1, 100)}));
    const auto draws = Draw(60);
    ExpectNoRepeatOfThePreviousSlot(draws);
    // Entries 3 and 4 appear although the score is below 100: the fallback ignores the score limit
    // as well as the pool.
    EXPECT_EQ(IdsOfSlot(draws, 2), (std::set<int>{1, 2, 3, 4}));
    // The third slot avoids just the second slot's id, so over sixty refills it should match the
    // first slot at least once.
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const auto& d) { return d[2] == d[0]; }));
}

TEST_F(GameBoardSpawnTest, OrdinaryPieceIsBuiltOnItsSlotFromItsOwnCopy) {
    Build();
    SpawnPoint* slot = plateform->PatternSpawnPoints[1];
    // The cells are given neither in child order nor with the centre first, so the checks below
    // can tell which order the board uses.
    Pattern* piece = Spawn({{0, 1}, {0, 0}, {-1, 0}}, 3, 1);

    EXPECT_EQ(piece->gameObject().name(), "Pattern");
    EXPECT_EQ(piece->transform().parent(), &board->board->transform());
    // Its own cells, (-1..0, 0..1), are centred on the slot, and so is its outline; it
    // returns to that same place.
    engine::Vector2 low{1e9F, 1e9F};
    // The bounds start inverted, so the first cell sets both corners.
    engine::Vector2 high{-1e9F, -1e9F};
    for (Cell* cell : piece->Cells()) {
        const engine::Vector2 p = cell->transform().position().xy();
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    // The bounding box is centred, not the anchor. Its middle lies at (-0.5, 0.5) in cell steps,
    // so the piece itself stands half a step right of and half a step below the slot.
    EXPECT_NEAR((low.x + high.x) / 2, slot->Position().x, 1e-5F);
    EXPECT_NEAR((low.y + high.y) / 2, slot->Position().y, 1e-5F);
    EXPECT_EQ(slot->cellContainer->transform().position(), piece->transform().position());
    // The stored difference is that shift, which lets the piece return to its centred place rather
    // than to the slot's own point.
    EXPECT_EQ(piece->posDiffBwParent, piece->transform().position() - slot->Position());
    // Child order, not definition order: (-1, 0) is child 11, (0, 0) child 12, (0, 1) child 17.
    ASSERT_EQ(piece->Cells().size(), 3U);
    // Child number = (y + 2) * 5 + (x + 2), as the template is 5 by 5 with (0, 0) in the middle:
    // (0, 1) gives 3 * 5 + 2 = 17.
    EXPECT_EQ(piece->Cells()[0]->Id, 11);
    EXPECT_EQ(piece->Cells()[1]->Id, 12);
    EXPECT_EQ(piece->Cells()[2]->Id, 17);
    // The anchor is the cell at (0, 0), wherever it falls in the list.
    EXPECT_EQ(piece->BaseCell(), piece->Cells()[1]);
    for (Cell* cell : piece->Cells()) {
        EXPECT_EQ(cell->Pattern, piece);
        // Each cell must point to the record with its own coordinates, although the records were
        // given in another order.
        EXPECT_EQ(cell->CellData()->x, cell->X);
        EXPECT_EQ(cell->CellData()->y, cell->Y);
        EXPECT_EQ(cell->DefaultSprite()->name(), "GemsNormal_3");
    }
    const auto& outline = slot->AllCells();
    for (std::size_t k = 0; k < 25; ++k) {
        const bool shown = k == 11 || k == 12 || k == 17;
        EXPECT_EQ(piece->GetAllCells()[k]->gameObject().activeSelf(), shown) << k;
        EXPECT_EQ(outline[k]->gameObject().activeSelf(), shown) << k;
        // Hidden template cells are scaled too, both in the piece and in the slot's outline.
        EXPECT_FLOAT_EQ(piece->GetAllCells()[k]->transform().localScale().x, 1.1F);
        EXPECT_FLOAT_EQ(outline[k]->transform().localScale().x, 1.1F);
    }
    EXPECT_FLOAT_EQ(piece->cellContainer->transform().localScale().x, 0.5F);
    EXPECT_FLOAT_EQ(slot->cellContainer->transform().localScale().x, 0.5F);
    // The outline is prepared along with the piece but stays inactive while the piece waits.
    EXPECT_FALSE(slot->cellContainer->activeSelf());
    EXPECT_EQ(piece->HighlightSpriteIndex(), 3);
    EXPECT_EQ(piece->HighlightCellSprite()->name(), "GemsHighlited_3");
    EXPECT_EQ(board->SpawnPatterns().back(), piece);
    EXPECT_EQ(board->AllPatterns().back(), piece);
}

TEST_F(GameBoardSpawnTest, LockRuleTurnsTheFirstNonCentreCellAndRestartsTheCount) {
    Build();
    // 98 cells so far plus the three of this piece make 101, which passes the limit of 100 and
    // triggers a lock.
    board->totalCellGeneratedCount = 98;
    board->lockCellCountRule = 100;
    Pattern* piece = Spawn({{0, 1}, {0, 0}, {-1, 0}});

    std::vector<int> types;
    for (Cell* cell : piece->Cells()) {
        types.push_back(cell->CellData()->type);
    }
    // (-1, 0) comes first in child order and becomes the lock. In the order of definition it would
    // have been (0, 1), the last entry here. The centre cell is passed over.
    EXPECT_EQ(types, (std::vector<int>{CellData::LOCK, CellData::NORMAL, CellData::NORMAL}));
    EXPECT_EQ(piece->Cells()[0]->DefaultSprite(), board->lockCellSprite);
    EXPECT_EQ(board->totalCellGeneratedCount, 0);
    // After a lock the count restarts at 0 and a new limit is drawn from 100 to 199.
    EXPECT_GE(board->lockCellCountRule, 100);
    EXPECT_LT(board->lockCellCountRule, 200);
}

TEST_F(GameBoardSpawnTest, PieceWithoutCentreCellIsAnchoredOnTemplateCellZero) {
    Build();
    // 99 + 2 = 101 passes the limit, so this piece must carry a lock as well.
    board->totalCellGeneratedCount = 99;
    board->lockCellCountRule = 100;
    Pattern* piece = Spawn({{2, 1}, {1, 1}});

    Cell* firstTemplateCell = piece->GetAllCells().front();
    // Without a cell at (0, 0) the anchor falls back to child 0, which is inactive and not among
    // the piece's own cells.
    EXPECT_EQ(piece->BaseCell(), firstTemplateCell);
    EXPECT_FALSE(firstTemplateCell->gameObject().activeSelf());
    ASSERT_EQ(piece->Cells().size(), 2U);
    EXPECT_EQ(piece->Cells()[0]->X, 1);  // child 18 comes before child 19
    // Neither cell is the centre, so the first in child order takes the lock.
    EXPECT_EQ(piece->Cells()[0]->CellData()->type, CellData::LOCK);
    EXPECT_EQ(piece->Cells()[1]->CellData()->type, CellData::NORMAL);
}

// One kind of power-up, its index among the power-up spawn points and its sprite, whose name also
// labels the test.
struct PowerUpCase {
    int type;
    std::size_t slot;
    const char* sprite;
};

void PrintTo(const PowerUpCase& c, std::ostream* out) { *out << c.sprite; }

class GameBoardPowerUpTest : public BoardFixture, public ::testing::WithParamInterface<PowerUpCase> {};

TEST_P(GameBoardPowerUpTest, WaitsAtFullScaleInItsOwnSlotAndNeverLocks) {
    Build();
    // The count is far past the limit, so an ordinary piece would get a lock; the type check below
    // shows that a power-up does not.
    board->totalCellGeneratedCount = 500;
    board->lockCellCountRule = 100;
    Pattern* piece = SpawnPowerUp(GetParam().type);

    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->gameObject().name(), "MagicPattern");
    EXPECT_TRUE(piece->IsMagicPattern());
    // Power-ups carry id 0, while the catalogue entries in these tests are numbered from 1.
    EXPECT_EQ(piece->PatternDatum().id, 0);
    EXPECT_EQ(piece->SpawnPoint(), plateform->PowerPatternSpawnPoints[GetParam().slot]);
    ASSERT_EQ(piece->Cells().size(), 1U);
    EXPECT_EQ(piece->Cells()[0]->CellData()->type, GetParam().type);
    EXPECT_EQ(piece->Cells()[0]->DefaultSprite()->name(), GetParam().sprite);
    EXPECT_EQ(piece->Cells()[0]->SpriteRenderer()->sortingOrder, 18);
    // Ordinary pieces wait at half scale with cells at 1.1; a power-up has 1.0 for both.
    EXPECT_FLOAT_EQ(piece->cellContainer->transform().localScale().x, 1.0F);
    EXPECT_FLOAT_EQ(piece->Cells()[0]->transform().localScale().x, 1.0F);
    EXPECT_EQ(board->MagicPatterns(), std::vector<Pattern*>{piece});
    // A power-up is listed among the magic patterns and kept out of the ordinary spawn list.
    EXPECT_EQ(std::count(board->SpawnPatterns().begin(), board->SpawnPatterns().end(), piece), 0);
    // A valid random colour was drawn and recorded in the piece's own copy.
    EXPECT_GE(piece->PatternDatum().spriteIndex, 0);
    EXPECT_LT(piece->PatternDatum().spriteIndex, kColours);
}

// Each kind has its own slot: the key 0, the hammer 1 and the cross laser 2.
INSTANTIATE_TEST_SUITE_P(Kinds, GameBoardPowerUpTest,
                         ::testing::Values(PowerUpCase{CellData::KEY, 0, "KeyCell"},
                                           PowerUpCase{CellData::HAMMER, 1, "HammerCell"},
                                           PowerUpCase{CellData::CROSS_LASER, 2, "CrossLaserCell"}),
                         [](const ::testing::TestParamInfo<PowerUpCase>& info) {
                             return std::string(info.param.sprite);
                         });

}  // namespace
}  // namespace game::test
