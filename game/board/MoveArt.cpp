/*
 * Marks the two move-only sheets as rarely shown or not, skipping one that is not loaded.
 */
#include "game/board/MoveArt.h"

#include "engine/SpriteSheet.h"

namespace game {

void MoveArt::SetResting(bool resting) {
    for (const char* name : {"Effects", "ClapText"}) {
        if (const auto sheet = engine::SpriteSheet::Loaded(name)) {
            sheet->SetShownRarely(resting);
        }
    }
}

}  // namespace game
