/*
 * Moves the chest bar's fill and keeps the fill image in step with it. Start measures the travel,
 * MoveTo either places the fill at once or records a slide, and FixedUpdate carries the slide out.
 * PlaceFill is where position and image change together.
 */
#include "game/board/CustomSlider.h"

#include <algorithm>

#include "engine/Time.h"
#include "vornik/Utility.h"

namespace game {

namespace {

constexpr float kSlideSeconds = 0.25F;
constexpr float kResetSeconds = 0.05F;

}  // namespace

void CustomSlider::Start() {
    // A width of 4 gives a travel from -4 to 0; without a fill area there is no travel.
    const float width = fillAreaSpriteRenderer != nullptr ? fillAreaSpriteRenderer->size.x : 0.0F;
    maxX = 0.0F;
    minX = -width;
    isInitialized = true;
    SetProgress(0.0F);
}

float CustomSlider::MappedX(float v) const { return vornik::Utility::MapFloatValue(minValue, maxValue, minX, maxX, v); }

void CustomSlider::SetProgress(float v) {
    value = v;
    if (fillTransform != nullptr) {
        engine::Vector3 position = fillTransform->localPosition();
        position.x = MappedX(v);
        PlaceFill(position);
    }
}

void CustomSlider::StartSlider(float v, bool willAnimate) { MoveTo(v, willAnimate, kSlideSeconds); }

void CustomSlider::ResetProgress(float v, float max, bool willAnimate) {
    // Until Start has measured the bar there are no ends to map to.
    if (!isInitialized) {
        return;
    }
    // Must precede MoveTo, which maps v against the new maximum.
    maxValue = max;
    MoveTo(v, willAnimate, kResetSeconds);
}

void CustomSlider::MoveTo(float v, bool willAnimate, float seconds) {
    value = v;
    isSliderMoving_ = false;
    if (fillTransform == nullptr) {
        return;
    }
    // Starts from where the fill stands now, so interrupting a slide causes no jump.
    const engine::Vector3 from = fillTransform->localPosition();
    destinationPosition = {MappedX(v), from.y, from.z};
    if (!willAnimate) {
        PlaceFill(destinationPosition);
        return;
    }
    isSliderMoving_ = true;
    startPosition = from;
    journeyLength = engine::Vector3::Distance(startPosition, destinationPosition);
    // Makes each slide last the given time, whatever its length.
    speed = journeyLength / seconds;
    startTime = engine::Time::Now();
}

void CustomSlider::FixedUpdate() {
    if (!isSliderMoving_ || fillTransform == nullptr) {
        return;
    }
    if (fillTransform->localPosition().x >= minX && journeyLength > 0.0F) {
        // A distance of 2 in 0.25 s gives a speed of 8, so after 0.1 s the fraction is 0.4.
        const float fraction = std::clamp((engine::Time::Now() - startTime) * speed / journeyLength, 0.0F, 1.0F);
        PlaceFill(startPosition + (destinationPosition - startPosition) * fraction);
    } else {
        // Moves of no length end here, which keeps the division above from meeting zero.
        PlaceFill(destinationPosition);
        isSliderMoving_ = false;
    }
}

void CustomSlider::PlaceFill(engine::Vector3 localPosition) {
    fillTransform->SetLocalPosition(localPosition);
    if (fillImage != nullptr) {
        const float travel = maxX - minX;
        fillImage->fillAmount = travel > 0.0F ? std::clamp((localPosition.x - minX) / travel, 0.0F, 1.0F) : 0.0F;
    }
}

}  // namespace game
