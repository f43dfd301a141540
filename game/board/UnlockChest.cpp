/*
 * Shows the chest popup for one power-up and answers its animation events. Show stores the type
 * before it activates the object, and both ChestOpened and the placement events read that stored
 * type, so the animation played and the cell handed to the board agree. The art is decoded in two
 * batches, divided by membership in lateArt.
 */
#include "game/board/UnlockChest.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundName.h"
#include "game/board/GameBoard.h"

namespace game {

const char* UnlockChest::TriggerFor(int type) {
    switch (type) {
        case kKey: return "Key";
        case kCrossLaser: return "Laser";
        // Covers kHammer and also any id outside the three constants.
        default: return "Hammer";
    }
}

void UnlockChest::Show(int type) {
    magicCellType = type;
    gameObject().SetActive(true);
}

void UnlockChest::Dismiss() { gameObject().SetActive(false); }

bool UnlockChest::IsShowing() const { return gameObject().activeSelf(); }

namespace {
void DecodeAhead(const engine::SpriteRenderer& part) {
    if (part.sprite != nullptr && part.sprite->texture()) {
        part.sprite->texture()->DecodeAhead();
    }
}
}  // namespace

void UnlockChest::ReadyArt() {
    std::vector<engine::SpriteRenderer*> parts;
    // Inactive parts must be included, since the popup can still be hidden when its art is made
    // ready.
    gameObject().GetComponentsInChildren<engine::SpriteRenderer>(parts, /*includeInactive=*/true);
    for (engine::SpriteRenderer* part : parts) {
        if (std::find(lateArt.begin(), lateArt.end(), part) == lateArt.end()) {
            DecodeAhead(*part);
        }
    }
}

void UnlockChest::ReadyLateArt() {
    for (engine::SpriteRenderer* part : lateArt) {
        DecodeAhead(*part);
    }
}

void UnlockChest::ChestOpened() {
    GameBoard* board = GameBoard::Instance();
    if (board != nullptr && board->audioManager != nullptr) {
        board->audioManager->PlayOnShot(SoundName::MagicCellPopUp);
    }
    if (animator != nullptr) {
        animator->SetTrigger(TriggerFor(magicCellType));
    }
}

// The three placement events do the same thing: the type comes from Show, not from which event
// fired.
void UnlockChest::OnMagicKeyPlaced() { PlaceMagicCell(); }

void UnlockChest::OnMagicHammerPlaced() { PlaceMagicCell(); }

void UnlockChest::OnMagicLaserPlaced() { PlaceMagicCell(); }

void UnlockChest::PlaceMagicCell() {
    if (GameBoard* board = GameBoard::Instance()) {
        board->GenerateMagicCell(magicCellType);
    }
}

void UnlockChest::OnAnimationEnd() { Dismiss(); }

}  // namespace game
