#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Scene.h"

namespace engine {

namespace {
std::uint64_t gNextComponentId = 1;
}  // namespace

GameObject* ResolveObject(ObjectHandle handle) {
    const Scene* scene = Scene::WithId(handle.scene);
    return scene != nullptr ? scene->Resolve(handle) : nullptr;
}

Component* ResolveComponent(ObjectHandle owner, std::uint64_t componentId) {
    const GameObject* object = ResolveObject(owner);
    if (object == nullptr) {
        return nullptr;
    }
    for (const auto& c : object->components()) {
        if (c->instanceId() == componentId) {
            return c->destroyed() ? nullptr : c.get();
        }
    }
    return nullptr;
}

GameObject::GameObject(Scene& scene, std::string name, ObjectHandle handle)
    : scene_(&scene), name_(std::move(name)), handle_(handle), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    raw->instanceId_ = gNextComponentId++;
    raw->destroyed_ = destroyed_;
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
    const Transform* parent = transform_.parent();
    scene_->OnRootChanged(transform_, parent == nullptr);
    if (parent != nullptr && parent->gameObject().destroyed_ && !destroyed_) {
        scene_->Destroy(this);  // a child goes with its parent, even one added late
        return;
    }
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
    // A copy: a hook on the way may re-parent children or add new ones (which take their
    // state from this object when they arrive).
    const std::vector<Transform*> children = transform_.children();
    for (Transform* child : children) {
        child->gameObject().RefreshActiveInHierarchy();
    }
    if (!nowActive) {
        scene_->DeliverActivation(*this, false);
    }
}

void GameObject::RemoveComponent(const Component* component) {
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [component](const auto& c) { return c.get() == component; }),
                      components_.end());
}

}  // namespace engine
