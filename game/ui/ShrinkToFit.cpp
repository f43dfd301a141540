#include "game/ui/ShrinkToFit.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/UIText.h"

namespace game {

namespace {
constexpr int kMaxSteps = 12;
// Text is drawn at whole pixel sizes of the screen, which can round a size up: fit with a
// little room to spare.
constexpr float kRoom = 0.96F;
}  // namespace

void ShrinkToFit::Awake() {
    label_ = GetComponent<engine::UIText>();
    fullFontSize_ = label_ != nullptr ? label_->fontSize : 0.0F;
}

void ShrinkToFit::LateUpdate() {
    if (label_ != nullptr && (!fitted_ || label_->text != fittedText_)) {
        Fit();
    }
}

void ShrinkToFit::Fit() {
    if (label_ == nullptr) {
        return;
    }
    label_->fontSize = fullFontSize_;
    const engine::Vector2 box = label_->ReferenceSize();
    // Wrapping changes with the size, so shrink in steps until it fits.
    for (int step = 0; step < kMaxSteps && label_->fontSize > minFontSize; ++step) {
        const engine::Vector2 extent = label_->TextExtent();
        if (extent.x <= box.x * kRoom && extent.y <= box.y) {
            break;
        }
        const float widthRatio = extent.x > 0.0F ? box.x * kRoom / extent.x : 1.0F;
        const float heightRatio = extent.y > 0.0F ? box.y / extent.y : 1.0F;
        const float ratio = std::min(widthRatio, heightRatio);
        label_->fontSize = std::max(minFontSize, std::floor(label_->fontSize * std::min(ratio, 0.97F)));
    }
    fittedText_ = label_->text;
    fitted_ = true;
}

}  // namespace game
