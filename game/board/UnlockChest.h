// The chest popup. Its animation opens the chest, lifts the won power-up out of it and
// calls back here: ChestOpened picks the power-up's animation, the placement event hands
// the piece to the board, and OnAnimationEnd hides the popup again.
#pragma once

#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace game {

class UnlockChest : public engine::Component {
public:
    // Chest ids: 0 hammer, 1 key, 2 cross laser.
    static constexpr int kHammer = 0;
    static constexpr int kKey = 1;
    static constexpr int kCrossLaser = 2;

    engine::Animator* animator = nullptr;
    int magicCellType = 0;
    // The parts first shown once the chest opens (its light): their sheet is decoded while
    // the chest shakes, when the board's cached layers have gone under the dim, not beside
    // them with the chest's own sheet.
    std::vector<engine::SpriteRenderer*> lateArt;

    void Show(int type);
    void Dismiss();
    bool IsShowing() const;
    // The popup's art, kept in memory only while it shows, is decoded ahead once the chest
    // is full, a moment before it opens; all but the late art, which ReadyLateArt decodes.
    void ReadyArt();
    void ReadyLateArt();

    // Animation events.
    void ChestOpened();
    void OnMagicKeyPlaced();
    void OnMagicHammerPlaced();
    void OnMagicLaserPlaced();
    void OnAnimationEnd();

    // The trigger of the power-up's own animation.
    static const char* TriggerFor(int type);

private:
    void PlaceMagicCell();
};

}  // namespace game
