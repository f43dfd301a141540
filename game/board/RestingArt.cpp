/*
 * Passes a resting flag to two fixed groups of sprite sheets, one for moves and one for the board.
 */
#include "game/board/RestingArt.h"

#include <initializer_list>

#include "engine/SpriteSheet.h"

namespace game {

namespace {
void SetResting(std::initializer_list<const char*> sheets, bool resting) {
    for (const char* name : sheets) {
        // A name for which Loaded gives nothing is skipped, so its flag is not set.
        if (const auto sheet = engine::SpriteSheet::Loaded(name)) {
            sheet->SetResting(resting);
        }
    }
}
}  // namespace

void RestingArt::SetMoveArtResting(bool resting) { SetResting({"Effects", "ClapText"}, resting); }

void RestingArt::SetBoardArtResting(bool resting) {
    SetResting({"Board", "BoardFrame", "GemsNormal", "GemsHighlited", "GemsDisabled", "GemsWithBomb"}, resting);
}

}  // namespace game
