// The chest bar under the score. The fill travels along its local x from minX (empty, one
// bar width to the left) to maxX (full, 0), and slides there on the fixed time step. The
// bar's fill image shows the part of the bar the fill has reached.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/UIImage.h"

namespace game {

class CustomSlider : public engine::Component {
public:
    engine::UIImage* fillAreaSpriteRenderer = nullptr;  // the bar's fill area; its width sets the travel
    engine::Transform* fillTransform = nullptr;         // the part that moves
    engine::UIImage* fillImage = nullptr;               // drawn up to where the fill stands

    float minValue = 0.0F;
    float maxValue = 1.0F;
    float value = 1.0F;
    float speed = 1.0F;
    float minX = 0.0F;
    float maxX = 0.0F;
    bool isInitialized = false;
    float startTime = 0.0F;
    float journeyLength = 0.0F;
    engine::Vector3 startPosition;
    engine::Vector3 destinationPosition;

    bool IsSliderMoving() const { return isSliderMoving_; }

    void Start() override;
    void FixedUpdate() override;

    void SetProgress(float v);
    void StartSlider(float v, bool willAnimate);
    void ResetProgress(float v, float max, bool willAnimate);

private:
    float MappedX(float v) const;
    // Starts the move to v; the slide lasts `seconds` when animated.
    void MoveTo(float v, bool willAnimate, float seconds);
    void PlaceFill(engine::Vector3 localPosition);

    bool isSliderMoving_ = false;
};

}  // namespace game
