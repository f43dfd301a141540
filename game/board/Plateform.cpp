/*
 * Switches the power-up slots on and hides their badges, passing over null slots and slots without
 * a badge so that a partly filled list does no harm.
 */
#include "game/board/Plateform.h"

#include "game/board/SpawnPoint.h"

namespace game {

void Plateform::ActivatePowerUpSpanPoint() {
    for (SpawnPoint* slot : PowerPatternSpawnPoints) {
        if (slot != nullptr) {
            slot->gameObject().SetActive(true);
        }
    }
}

void Plateform::DisableMagicCellBadge() {
    for (SpawnPoint* slot : PowerPatternSpawnPoints) {
        if (slot != nullptr && slot->badge != nullptr) {
            slot->badge->SetActive(false);
        }
    }
}

}  // namespace game
