/*
 * Places objects in a tree, each transform holding position, rotation about z and scale relative
 * to its parent. World values are not stored but worked out by walking up the parents at each
 * call, so moving a parent moves its whole subtree. SetParent keeps the parent pointer and the
 * parents' child lists in step.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

namespace {
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0.0F) {
        return v;
    }
    const float rad = degrees * std::numbers::pi_v<float> / 180.0F;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then move: (1, 0) with scale 2, rotation 90 and position (5, 0) becomes
    // (2, 0), then (0, 2), then (5, 2).
    Vector3 p = Rotate(Vector3::Scale(local, localScale_), localRotationZ_) + localPosition_;
    return parent_ != nullptr ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
    p = Rotate(p - localPosition_, -localRotationZ_);
    // An axis scaled to 0 cannot be undone; it yields 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0.0F ? 0.0F : a / b; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vector3 Transform::position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotationZ() const { return localRotationZ_ + (parent_ != nullptr ? parent_->rotationZ() : 0.0F); }

Vector3 Transform::lossyScale() const {
    return parent_ != nullptr ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::DetachFromParent() {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // A transform under itself or its own descendant would close a loop, and the walks up the
    // parents would never end.
    if (newParent == parent_ || newParent == this || (newParent != nullptr && newParent->IsChildOf(*this))) {
        return;
    }
    // Read before detaching, since it depends on the old parent. Only the position is restored
    // below; local rotation and scale stay as they are, so their world values may change.
    const Vector3 world = position();
    DetachFromParent();
    parent_ = newParent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        SetPosition(world);
    }
    owner_->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    // Roots have no parent to list them, so their order comes from the scene.
    const auto& siblings = parent_ != nullptr ? parent_->children_ : owner_->scene().roots();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() {
    if (parent_ == nullptr) {
        owner_->scene().MoveRootToEnd(*this);
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
