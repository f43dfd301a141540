// The chest popup. Its animation opens the chest, lifts the won power-up out of it and
// calls back here: ChestOpened picks the power-up's animation, the placement event hands
// the piece to the board, and OnAnimationEnd hides the popup again.
#pragma once

#include "engine/Animator.h"
#include "engine/Component.h"

namespace game {

class UnlockChest : public engine::Component {
public:
    // Chest ids: 0 hammer, 1 key, 2 cross laser.
    static constexpr int kHammer = 0;
    static constexpr int kKey = 1;
    static constexpr int kCrossLaser = 2;

    engine::Animator* animator = nullptr;
    int magicCellType = 0;

    void Show(int type);
    void Dismiss();
    bool IsShowing() const;
    // The popup's art, kept in memory only while it shows, is decoded ahead once the chest
    // is full, a moment before it opens.
    void ReadyArt();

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
