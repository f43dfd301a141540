#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Scene.h"

namespace engine {

GameObject* ResolveObject(ObjectHandle handle) {
    Scene* scene = Scene::Active();
    return scene != nullptr ? scene->Resolve(handle) : nullptr;
}

GameObject::GameObject(Scene& scene, std::string name, ObjectHandle handle)
    : scene_(&scene), name_(std::move(name)), handle_(handle), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    scene_->RegisterComponent(raw);
    scene_->DeliverAwakeAndEnable(*raw);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroyed_) {
        return;
    }
    activeSelf_ = value;
    RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() {
    scene_->OnRootChanged(transform_, transform_.parent() == nullptr);
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    const bool nowActive = activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy());
    if (nowActive == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = nowActive;
    // Parents before children on activation, children first on deactivation, as a player
    // of a scene would expect (a child never runs without its parent).
    if (nowActive) {
        scene_->DeliverActivation(*this, true);
    }
    for (Transform* child : transform_.children()) {
        child->gameObject().RefreshActiveInHierarchy();
    }
    if (!nowActive) {
        scene_->DeliverActivation(*this, false);
    }
}

void GameObject::RemoveDestroyedComponents() {
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](const auto& c) { return c->destroyed(); }),
                      components_.end());
}

}  // namespace engine
