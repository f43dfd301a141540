// The chest popup as content: a dimmed screen, the chest that shakes, bursts open and
// throws out light, and the won power-up rising out of it before the popup fades. The
// animation's events drive the UnlockChest component; the popup starts hidden.
#pragma once

namespace engine {
class Scene;
}  // namespace engine

namespace game {

class UnlockChest;

class ChestPopup {
public:
    // Timings of the animation, in seconds from the popup's start and from the power-up's
    // own animation; tests and scripts wait on them.
    static constexpr float kLateArtAt = 0.3F;    // the dim is in: the light's sheet is decoded
    static constexpr float kOpenLength = 0.9F;   // the chest pops in and shakes; then it opens
    static constexpr float kPlacedAt = 1.25F;    // the power-up reaches its slot
    static constexpr float kPrizeLength = 1.7F;  // the popup has faded out

    static UnlockChest* Build(engine::Scene& scene);
};

}  // namespace game
