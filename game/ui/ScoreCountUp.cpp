/*
 * OnEnable arms the counter, the next Update reads the target from the label, and later updates
 * overwrite that same label with rising values until the duration has passed.
 */
#include "game/ui/ScoreCountUp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UIText.h"

namespace game {

namespace {
bool ReadNumber(const std::string& text, long long& value) {
    // Eighteen characters always fit in a long long, so longer text is refused before conversion.
    if (text.empty() || text.size() > 18) {
        return false;
    }
    std::size_t used = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    // Rejects text with a tail, such as "12a", where stoll stops after two characters.
    return used == text.size();
}
}  // namespace

long long ScoreCountUp::ValueAt(long long target, float elapsed, float duration) {
    if (duration <= 0.0F || elapsed >= duration) {
        return target;
    }
    const float t = std::clamp(elapsed / duration, 0.0F, 1.0F);
    // Cubic ease-out: halfway to 1000 this is 1 - 0.125 = 0.875, so 875 is shown.
    const float eased = 1.0F - (1.0F - t) * (1.0F - t) * (1.0F - t);
    return std::llround(static_cast<double>(target) * eased);
}

void ScoreCountUp::OnEnable() {
    label_ = GetComponent<engine::UIText>();
    armed_ = true;  // the screen writes the number after showing itself: read it next frame
}

void ScoreCountUp::Update() {
    if (label_ == nullptr) {
        return;
    }
    if (armed_) {
        armed_ = false;
        if (!ReadNumber(label_->text, target_)) {
            target_ = 0;
            // Marks the count as finished, so text that is not a number stays as it was.
            elapsed_ = duration;
            return;
        }
        elapsed_ = 0.0F;
    } else if (elapsed_ >= duration) {
        return;
    } else {
        elapsed_ += engine::Time::UnscaledDeltaTime();
    }
    label_->text = std::to_string(ValueAt(target_, elapsed_, duration));
}

}  // namespace game
