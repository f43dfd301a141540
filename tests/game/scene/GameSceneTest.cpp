// The built scene as a player meets it: everything on screen and where a finger can reach
// it, every sound and sprite found, and a headless screenshot that shows the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Animator.h"
#include "engine/BoxCollider2D.h"
#include "engine/ScreenCapture.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "game/audio/AudioManager.h"
#include "game/board/ClapText.h"
#include "tests/support/GameSceneFixture.h"

namespace game::testing {
namespace {

using engine::Bounds;
using engine::Vector2;

class GameSceneTest : public testsupport::GameSceneFixture {};

constexpr float kHalfWidth = 5.625F / 2.0F;
constexpr float kHalfHeight = 5.0F;

bool OnScreen(const Bounds& b) {
    return b.min().x >= -kHalfWidth - 1e-4F && b.max().x <= kHalfWidth + 1e-4F && b.min().y >= -kHalfHeight - 1e-4F &&
           b.max().y <= kHalfHeight + 1e-4F;
}

bool Overlap(const Bounds& a, const Bounds& b) {
    return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y && b.min().y < a.max().y;
}

TEST_F(GameSceneTest, BoardIsEightByEightCellsOnScreenAndTheSlotsSitUnderIt) {
    ASSERT_EQ(board_->GridCells().size(), 64U);
    const Bounds area = board_->gridContainer->GetComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_NEAR(area.size().x, 5.0F, 1e-4F);
    EXPECT_NEAR(area.size().y, 5.0F, 1e-4F);
    // One cell apart, so a landed piece's cells line up with the board cells.
    const Vector2 first = BoardCell(0, 0)->transform().position().xy();
    const Vector2 next = BoardCell(1, 1)->transform().position().xy();
    EXPECT_NEAR(next.x - first.x, 0.625F, 1e-4F);
    EXPECT_NEAR(next.y - first.y, 0.625F, 1e-4F);
    for (GridCell* cell : board_->GridCells()) {
        EXPECT_TRUE(OnScreen(cell->SpriteRenderer()->bounds())) << cell->gameObject().name();
    }
    // The frame, drawn as its two ends and its middle again and again, in one piece around
    // the cells.
    const engine::Transform& frameObject = *board_->gridContainer->transform().GetChild(0);
    std::vector<Bounds> slices;
    for (int i = 0; i < frameObject.childCount(); ++i) {
        if (frameObject.GetChild(i)->gameObject().name().starts_with("Frame")) {
            slices.push_back(frameObject.GetChild(i)->gameObject().GetComponent<engine::SpriteRenderer>()->bounds());
        }
    }
    ASSERT_GE(slices.size(), 3U);
    for (std::size_t i = 1; i < slices.size(); ++i) {
        EXPECT_NEAR(slices[i - 1].max().x, slices[i].min().x, 1e-4F) << "slice " << i << " meets the one before";
        EXPECT_NEAR(slices[i].center.y, slices[0].center.y, 1e-4F);
    }
    const Bounds frame{{(slices.front().min().x + slices.back().max().x) / 2.0F, slices[0].center.y, 0.0F},
                       {(slices.back().max().x - slices.front().min().x) / 2.0F, slices[0].extents.y, 0.0F}};
    EXPECT_NEAR(frame.size().x, 680.0F / 128.0F, 1e-4F) << "20 px beyond the cells on each side";
    EXPECT_NEAR(frame.size().y, frame.size().x, 1e-4F);
    EXPECT_NEAR(frame.center.x, area.center.x, 1e-4F);
    EXPECT_TRUE(OnScreen(frame));

    const auto& slots = objects_.plateform->PatternSpawnPoints;
    ASSERT_EQ(slots.size(), 3U);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(slots[static_cast<std::size_t>(i)]->Position().x, 1.75F * static_cast<float>(i - 1), 1e-4F);
        EXPECT_LT(slots[static_cast<std::size_t>(i)]->Position().y, frame.min().y);
    }
    // The power-up slots sit between the board and the piece slots.
    for (SpawnPoint* slot : objects_.plateform->PowerPatternSpawnPoints) {
        EXPECT_GT(slot->Position().y, slots[0]->Position().y);
        EXPECT_LT(slot->Position().y, frame.min().y);
        EXPECT_FALSE(slot->badge->activeSelf());
    }
}

TEST_F(GameSceneTest, EachSlotPicksUpOnlyItsOwnPieceAndCoversItsCells) {
    std::vector<Bounds> pickAreas;
    for (int slot = 0; slot < 3; ++slot) {
        Pattern* piece = PieceInSlot(slot);
        ASSERT_NE(piece, nullptr);
        const Bounds pick = piece->cellContainer->GetComponent<engine::BoxCollider2D>()->bounds();
        EXPECT_TRUE(OnScreen(pick));
        EXPECT_FALSE(Overlap(pick, board_->gridContainer->GetComponent<engine::SpriteRenderer>()->bounds()));
        for (Cell* cell : piece->Cells()) {
            const Vector2 centre = cell->transform().position().xy();
            EXPECT_TRUE(pick.Contains(centre)) << "slot " << slot << " cell " << cell->Id;
        }
        for (const Bounds& other : pickAreas) {
            EXPECT_FALSE(Overlap(pick, other)) << "slot " << slot;
        }
        pickAreas.push_back(pick);
    }
    // A power-up piece is picked up by its cell, which must not reach into a slot above.
    const std::vector<Pattern*> powerUps{board_->GenerateKey(), board_->GenerateHammer(), board_->GenerateCrossLaser()};
    Frames(kAppearFrames);
    for (Pattern* powerUp : powerUps) {
        const Bounds cell = powerUp->Cells().front()->BoxCollider2D()->bounds();
        EXPECT_TRUE(OnScreen(cell));
        for (const Bounds& pick : pickAreas) {
            EXPECT_FALSE(Overlap(cell, pick)) << powerUp->gameObject().name();
        }
    }
}

TEST_F(GameSceneTest, EverySoundAndFaceIsFound) {
    ASSERT_NE(objects_.audioManager, nullptr);
    ASSERT_EQ(objects_.audioManager->audioCollections.size(), 18U);
    for (const AudioCollection& entry : objects_.audioManager->audioCollections) {
        EXPECT_NE(entry.audioClip, nullptr) << SoundNameText(entry.soundName);
    }
    for (const auto* sprite :
         {&board_->normalGridCellSprite, &board_->highlightEmptyGridCellSprite, &board_->highlightCrossLaserSprite,
          &board_->lockCellSprite, &board_->keyCellSprite, &board_->hammerCellSprite, &board_->crossLaserCellSprite}) {
        EXPECT_NE(*sprite, nullptr);
    }
    EXPECT_EQ(board_->NormalCellSprites().size(), 8U);
    EXPECT_EQ(board_->bloomEffectPrefabs.size(), board_->NormalCellSprites().size());
    EXPECT_EQ(board_->blockShapeMaterials.size(), board_->NormalCellSprites().size());
}

TEST_F(GameSceneTest, TheSceneAnimationsEndTheWayTheBoardExpects) {
    // A fresh piece pops in and only then can be dragged; its animation goes with it.
    Pattern* key = board_->GenerateKey();
    Frames(1);
    EXPECT_FALSE(key->IsEnablePattern());
    Frames(15);
    EXPECT_TRUE(key->IsEnablePattern());
    EXPECT_EQ(key->GetComponent<engine::Animator>(), nullptr);
    EXPECT_EQ(key->transform().localScale(), engine::Vector3(1.0F, 1.0F, 1.0F));

    // The praise hides itself when its pop has played.
    objects_.clapText->Show();
    Frames(30);
    EXPECT_TRUE(objects_.clapText->gameObject().activeSelf());
    Frames(60);
    EXPECT_FALSE(objects_.clapText->gameObject().activeSelf());

    // A badge's "Hide" takes it out of view while it stays shown; "TextChange" brings it back.
    SpawnPoint* slot = objects_.plateform->PowerPatternSpawnPoints[0];
    slot->badge->SetActive(true);
    Frames(30);
    EXPECT_NEAR(slot->badge->transform().localScale().x, 1.0F, 1e-4F);
    slot->badgeAnimator->SetTrigger("Hide");
    Frames(30);
    EXPECT_TRUE(slot->badge->activeSelf());
    EXPECT_NEAR(slot->badge->transform().localScale().x, 0.0F, 1e-4F);
    slot->badgeAnimator->SetTrigger("TextChange");
    Frames(30);
    EXPECT_NEAR(slot->badge->transform().localScale().x, 1.0F, 1e-4F);
}

// Distance between two colours in RGB, 0..~1.7.
float ColourDistance(engine::Color a, engine::Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

TEST_F(GameSceneTest, HeadlessScreenshotShowsTheBoardAndThePieces) {
    const std::filesystem::path shot = game_.data / "screenshot.png";
    engine::ScreenCapture::CaptureScreenshot(shot);
    Frames(1);
    std::string error;
    const auto image = engine::Texture::Load(shot, &error);
    ASSERT_NE(image, nullptr) << error;
    ASSERT_EQ(image->width(), 720);
    ASSERT_EQ(image->height(), 1280);
    auto pixelAt = [&](Vector2 world) {
        const Vector2 screen = Screen(world);
        return image->GetPixel(static_cast<int>(screen.x), image->height() - 1 - static_cast<int>(screen.y));
    };

    // Just outside the board frame, on the right: nothing but the background.
    const engine::Color background = pixelAt({2.78F, 0.3F});
    const Vector2 emptyCell = BoardCell(3, 4)->transform().position().xy();
    EXPECT_GT(ColourDistance(pixelAt(emptyCell), background), 0.03F);
    const Vector2 frameEdge{0.0F, 0.3F + 2.58F};
    EXPECT_GT(ColourDistance(pixelAt(frameEdge), background), 0.03F);

    // A gem of the piece in slot 1 is a strong colour.
    Pattern* piece = PieceInSlot(1);
    ASSERT_NE(piece, nullptr);
    const engine::Color gem = pixelAt(piece->Cells().front()->transform().position().xy());
    const float saturation = std::max({gem.r, gem.g, gem.b}) - std::min({gem.r, gem.g, gem.b});
    EXPECT_GT(saturation, 0.25F);
}

}  // namespace
// Praise over a piece in an outer column, pulled in by the least the placement allows,
// stays on screen through its whole pop, whatever the word.
TEST_F(GameSceneTest, EveryPraiseFitsOnScreenOverTheOuterColumns) {
    ClapText* clap = objects_.clapText;
    const float outerColumn = BoardCell(7, 7)->transform().position().x;
    const float top = BoardCell(7, 7)->transform().position().y;
    for (const char* word : {"ClapText_Good", "ClapText_Great", "ClapText_Awesome", "ClapText_Excellent",
                             "ClapText_Perfect", "ClapText_Amazing"}) {
        for (const float x : {outerColumn - 0.3F, -outerColumn + 0.3F}) {
            SCOPED_TRACE(std::string(word) + " at x " + std::to_string(x));
            clap->SpriteRenderer()->sprite = GameBoard::GetSprite(board_->ClapTextSprites(), word);
            ASSERT_NE(clap->SpriteRenderer()->sprite, nullptr);
            clap->transform().parent()->SetPosition({x, top + 0.7F, 0.0F});
            clap->Show();
            for (int frame = 0; frame < 90 && clap->gameObject().activeSelf(); ++frame) {
                EXPECT_TRUE(OnScreen(clap->SpriteRenderer()->bounds())) << "frame " << frame;
                Frames(1);
            }
            clap->Hide();
        }
    }
}

}  // namespace game::testing
