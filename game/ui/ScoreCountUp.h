// Counts a label's number up from 0 each time its object is shown: whatever number the
// label holds on its first frame is the target, reached after `duration` seconds of real
// time with an ease-out, so the final score lands softly.
#pragma once

#include "engine/Component.h"

namespace engine {
class UIText;
}

namespace game {

class ScoreCountUp : public engine::Component {
public:
    float duration = 0.8F;

    void OnEnable() override;
    void Update() override;

    // The number shown after `elapsed` of `duration` seconds on the way to `target`.
    static long long ValueAt(long long target, float elapsed, float duration);

private:
    engine::UIText* label_ = nullptr;
    bool armed_ = false;
    long long target_ = 0;
    float elapsed_ = 0.0F;
};

}  // namespace game
