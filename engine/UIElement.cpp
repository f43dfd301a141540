/*
 * Works out an element's box in canvas reference pixels from its transform and tests points
 * against it. The size and the centre are both taken relative to the nearest canvas, and the hit
 * test is built from those two. Nothing is cached, so a moved or re-parented object gives new
 * results on the next call.
 */
#include "engine/UIElement.h"

#include <cmath>

#include "engine/Canvas.h"
#include "engine/GameObject.h"

namespace engine {

namespace {
// A canvas scaled to zero gives a zero size here, not infinity or NaN.
float SafeDivide(float a, float b) { return b == 0.0F ? 0.0F : a / b; }
}  // namespace

Canvas* UIElement::canvas() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (auto* found = t->gameObject().GetComponent<Canvas>(); found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

Vector2 UIElement::ReferenceSize() const {
    Vector3 scale = transform().lossyScale();
    if (const Canvas* c = canvas(); c != nullptr) {
        const Vector3 canvasScale = c->transform().lossyScale();
        scale = {SafeDivide(scale.x, canvasScale.x), SafeDivide(scale.y, canvasScale.y), 1.0F};
    }
    // A mirrored element has a negative scale; the half extents of the hit test need positive
    // sizes.
    return {std::fabs(size.x * scale.x), std::fabs(size.y * scale.y)};
}

Vector2 UIElement::ReferenceCenter() const {
    const Canvas* c = canvas();
    const Vector3 world = transform().position();
    const Vector3 offset = c != nullptr ? c->transform().InverseTransformPoint(world) : world;
    const Vector2 anchored{anchor.x * Canvas::kReferenceWidth + offset.x,
                           anchor.y * Canvas::kReferenceHeight + offset.y};
    const Vector2 box = ReferenceSize();
    // Moves from the pivot to the centre: a box 100 wide with pivot.x 0 has its centre 50 to the
    // right of the anchored point.
    return {anchored.x + (0.5F - pivot.x) * box.x, anchored.y + (0.5F - pivot.y) * box.y};
}

bool UIElement::ContainsReferencePoint(Vector2 reference) const {
    const Vector2 center = ReferenceCenter();
    const Vector2 half = ReferenceSize() * 0.5F;
    return std::fabs(reference.x - center.x) <= half.x && std::fabs(reference.y - center.y) <= half.y;
}

}  // namespace engine
