#include "engine/BoxCollider2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

namespace engine {

Bounds BoxCollider2D::bounds() const {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    Bounds box;
    box.center = t.TransformPoint(Vector3(offset));
    // Our colliders stay axis-aligned even under a rotated parent: the pieces and cells
    // they stand for never turn.
    box.extents = Vector3(std::abs(size.x * scale.x) * 0.5F, std::abs(size.y * scale.y) * 0.5F, 0.0F);
    return box;
}

bool BoxCollider2D::OverlapPoint(Vector2 world) const { return bounds().Contains(world); }

int BoxCollider2D::DrawingOrder() const {
    if (const auto* own = GetComponent<SpriteRenderer>(); own != nullptr) {
        return own->sortingOrder;
    }
    // A collider on a plain container (a piece's cell holder) sorts with what it holds.
    std::vector<SpriteRenderer*> below;
    for (Transform* child : transform().children()) {
        child->gameObject().GetComponentsInChildren<SpriteRenderer>(below);
    }
    int order = 0;
    bool found = false;
    for (const SpriteRenderer* renderer : below) {
        order = found ? std::max(order, renderer->sortingOrder) : renderer->sortingOrder;
        found = true;
    }
    return order;
}

}  // namespace engine
