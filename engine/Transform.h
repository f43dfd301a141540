// Position, scale and z rotation of a scene object, relative to its parent, with the
// ordered list of children. World values are composed through the parents on request.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    float localRotationZ() const { return localRotationZ_; }  // degrees, counter-clockwise
    void SetLocalRotationZ(float degrees) { localRotationZ_ = degrees; }

    // World position, rotation and scale through the parent chain.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotationZ() const;
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world position is kept (scale and rotation
    // stay local, which is all our 2D scenes need).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    // Among the parent's children, or among the scene's roots for a root (drawing order).
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class Scene;
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Vector3 localScale_{1.0F, 1.0F, 1.0F};
    float localRotationZ_ = 0.0F;
};

}  // namespace engine
