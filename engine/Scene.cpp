#include "engine/Scene.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/HttpClient.h"
#include "engine/Messenger.h"
#include "engine/PlayerPrefs.h"
#include "engine/SecureStore.h"

namespace engine {

namespace {
Scene* gActive = nullptr;
constexpr double kDefaultStep = 1.0 / 60.0;

std::uint32_t NextSceneId() {
    static std::uint32_t next = 1;
    return next++;
}

// Every scene alive, oldest first: when the active one ends, the newest left takes over, and
// a scene that ended earlier can never be handed back.
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}
}  // namespace

Scene::Scene(Backend* backend) : id_(NextSceneId()), backend_(backend) {
    LiveScenes().push_back(this);
    gActive = this;
}

Scene::~Scene() {
    // While its components say goodbye, the static clock and input are this scene's.
    Scene* previous = gActive;
    gActive = this;
    TearDown();
    auto& live = LiveScenes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (previous != this && std::find(live.begin(), live.end(), previous) != live.end()) {
        gActive = previous;
    } else {
        gActive = live.empty() ? nullptr : live.back();
    }
}

void Scene::TearDown() {
    tearingDown_ = true;
    // Routine frames go first: they may hold pointers into components.
    routines_.Clear();
    // Everything counts as destroyed from here on: handles read null and no routine can start.
    for (auto& slot : slots_) {
        if (slot.object && !slot.object->destroyed_) {
            MarkDestroyed(*slot.object);
        }
    }
    // Newest first. A hook may add components or objects; they arrive destroyed and unwoken,
    // and no hook reaches them.
    for (std::size_t i = components_.size(); i-- > 0;) {
        if (Component* c = components_[i]; c != nullptr) {
            SendFarewell(*c);
        }
    }
    routines_.Clear();
    pendingObjectRemovals_.clear();
    pendingComponentRemovals_.clear();
    pendingAwake_.clear();
    components_.clear();
    roots_.clear();
    for (auto& slot : slots_) {
        if (slot.object) {
            slot.object->transform_.children_.clear();
            slot.object->transform_.parent_ = nullptr;
        }
    }
    for (auto& list : byKind_) {
        list.clear();
    }
    slots_.clear();
}

Scene* Scene::Active() { return gActive; }
void Scene::MakeActive() { gActive = this; }

Scene* Scene::WithId(std::uint32_t id) {
    if (gActive != nullptr && gActive->id_ == id) {
        return gActive;
    }
    for (Scene* scene : LiveScenes()) {
        if (scene->id_ == id) {
            return scene;
        }
    }
    return nullptr;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    std::uint32_t index = 0;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.live = true;
    slot.object = std::make_unique<GameObject>(*this, std::move(name), ObjectHandle{index, slot.generation, id_});
    GameObject* object = slot.object.get();
    roots_.push_back(&object->transform());
    if (parent != nullptr) {
        object->transform().SetParent(parent, false);
    }
    if (tearingDown_ && !object->destroyed_) {
        MarkDestroyed(*object);  // made by a farewell hook: it goes with the rest
    }
    return object;
}

GameObject* Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab) {
        Debug::LogError("Instantiate was given an empty template");
        return nullptr;
    }
    BuildScope build(*this);
    return prefab(*this, parent);
}

GameObject* Scene::Resolve(ObjectHandle handle) const {
    if (!handle || handle.scene != id_ || handle.index >= slots_.size()) {
        return nullptr;
    }
    const Slot& slot = slots_[handle.index];
    if (!slot.live || slot.generation != handle.generation || !slot.object || slot.object->destroyed()) {
        return nullptr;
    }
    return slot.object.get();
}

void Scene::OnRootChanged(Transform& transform, bool isRoot) {
    auto it = std::find(roots_.begin(), roots_.end(), &transform);
    if (isRoot && it == roots_.end()) {
        roots_.push_back(&transform);
    } else if (!isRoot && it != roots_.end()) {
        roots_.erase(it);
    }
}

void Scene::MoveRootToEnd(Transform& transform) {
    auto it = std::find(roots_.begin(), roots_.end(), &transform);
    if (it != roots_.end()) {
        roots_.erase(it);
        roots_.push_back(&transform);
    }
}

void Scene::RegisterComponent(Component* component) {
    component->sceneIndex_ = components_.size();
    components_.push_back(component);
    component->kinds_ = KindsOf(*component);
    for (int kind = 0; kind < kComponentKindCount; ++kind) {
        if ((component->kinds_ & KindBit(static_cast<ComponentKind>(kind))) != 0) {
            byKind_[static_cast<std::size_t>(kind)].push_back(component);
        }
    }
}

void Scene::UnlistDestroyedKinds() {
    // Before any destroyed component is freed; the lists never hold a dangling pointer.
    for (auto& list : byKind_) {
        std::erase_if(list, [](const Component* c) { return c->destroyed_; });
    }
}

void Scene::BeginBuild() { ++buildDepth_; }

void Scene::EndBuild() {
    if (--buildDepth_ > 0) {
        return;
    }
    // Awake for the whole tree first, then OnEnable, each in creation order: by then every
    // reference inside the tree is wired.
    std::vector<Component*> pending;
    pending.swap(pendingAwake_);
    for (Component* c : pending) {
        if (!c->destroyed_ && !c->awoken_ && c->owner_->activeInHierarchy()) {
            c->awoken_ = true;
            c->Awake();
        }
    }
    for (Component* c : pending) {
        if (!c->destroyed_) {
            DeliverAwakeAndEnable(*c);
        }
    }
}

void Scene::DeliverAwakeAndEnable(Component& c) {
    if (buildDepth_ > 0) {
        pendingAwake_.push_back(&c);
        return;
    }
    if (c.destroyed_ || !c.owner_->activeInHierarchy()) {
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.owner_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void Scene::DeliverActivation(GameObject& object, bool active) {
    // Index walk: a hook may add components to this object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_) {
            continue;  // its OnDisable comes with its removal at the end of the frame
        }
        if (active) {
            DeliverAwakeAndEnable(c);
            continue;
        }
        routines_.StopAllOf(&c);
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.OnDisable();
        }
    }
}

void Scene::SetComponentEnabled(Component& c, bool enabled) {
    if (c.destroyed_) {
        return;
    }
    if (enabled) {
        DeliverAwakeAndEnable(c);
    } else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

void Scene::Destroy(GameObject* object) {
    if (object != nullptr && !object->destroyed_) {
        MarkDestroyed(*object);
    }
}

void Scene::MarkDestroyed(GameObject& object) {
    object.destroyed_ = true;
    slots_[object.handle_.index].generation++;  // handles read null from now on
    for (auto& c : object.components_) {
        c->destroyed_ = true;
        routines_.StopAllOf(c.get());
    }
    pendingObjectRemovals_.push_back(&object);
    for (Transform* child : object.transform_.children_) {
        if (!child->gameObject().destroyed_) {
            MarkDestroyed(child->gameObject());
        }
    }
}

void Scene::Destroy(Component* component) {
    if (component == nullptr || component->destroyed_) {
        return;
    }
    component->destroyed_ = true;
    routines_.StopAllOf(component);
    pendingComponentRemovals_.push_back(component);
}

void Scene::RemoveDestroyed() {
    // Hooks may destroy more; go round until nothing is pending.
    while (!pendingObjectRemovals_.empty() || !pendingComponentRemovals_.empty()) {
        RemovePendingComponents();
        RemovePendingObjects();
    }
    CompactComponentList();
}

void Scene::SendFarewell(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    // One that never woke set nothing up; its OnDestroy must not tear down what it never
    // owned (a duplicate single instance's parts, say).
    if (c.awoken_) {
        c.OnDestroy();
    }
}

void Scene::RemovePendingComponents() {
    std::vector<Component*> components;
    components.swap(pendingComponentRemovals_);
    // Hooks for all first, removals after: a hook may destroy the owner, and the owner's
    // removal then takes its remaining components along.
    std::vector<Component*> done;
    for (Component* c : components) {
        if (!c->owner_->destroyed_) {
            SendFarewell(*c);
            done.push_back(c);
        }
    }
    UnlistDestroyedKinds();
    for (Component* c : done) {
        components_[c->sceneIndex_] = nullptr;
        c->owner_->RemoveComponent(c);
    }
}

void Scene::RemovePendingObjects() {
    std::vector<GameObject*> objects;
    objects.swap(pendingObjectRemovals_);
    for (GameObject* o : objects) {
        // Index walk: a hook may still add a component (it arrives destroyed and unwoken).
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            SendFarewell(*o->components_[i]);
        }
    }
    UnlistDestroyedKinds();
    for (GameObject* o : objects) {
        for (const auto& c : o->components_) {
            components_[c->sceneIndex_] = nullptr;
        }
        UnlinkForRemoval(o->transform_);
    }
    for (GameObject* o : objects) {
        const std::uint32_t index = o->handle_.index;  // o dies with the reset below
        Slot& slot = slots_[index];
        slot.live = false;
        slot.object.reset();
        freeSlots_.push_back(index);
    }
}

void Scene::UnlinkForRemoval(Transform& t) {
    if (t.parent_ == nullptr) {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &t), roots_.end());
    } else if (!t.parent_->gameObject().destroyed_) {
        t.DetachFromParent();
    }
    // The children are going too, in this round or the next; none may keep pointing here.
    for (Transform* child : t.children_) {
        child->parent_ = nullptr;
    }
    t.children_.clear();
}

void Scene::CompactComponentList() {
    // Close the gaps in the creation-order list now and then.
    const auto live = static_cast<std::size_t>(
        std::count_if(components_.begin(), components_.end(), [](Component* c) { return c != nullptr; }));
    if (components_.size() > 64 && live * 2 < components_.size()) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        for (std::size_t i = 0; i < components_.size(); ++i) {
            components_[i]->sceneIndex_ = i;
        }
    }
}

void Scene::CallHook(void (Component::*hook)()) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && !c->destroyed_ && c->started_ && c->enabled_ && c->owner_->activeInHierarchy()) {
            (c->*hook)();
        }
    }
}

void Scene::CallStarts() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && !c->destroyed_ && !c->started_ && c->awoken_ && c->enabled_ &&
            c->owner_->activeInHierarchy()) {
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::AnimateAll(float deltaTime) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && !c->destroyed_ && c->enabled_ && c->owner_->activeInHierarchy()) {
            c->AdvanceFrame(deltaTime);
        }
    }
}

void Scene::SendApplicationPause(bool paused) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && !c->destroyed_ && c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy()) {
            c->OnApplicationPause(paused);
        }
    }
}

void Scene::Frame() {
    MakeActive();
    const int fixedSteps = time_.Advance(backend_ != nullptr ? backend_->NextFrameDelta() : kDefaultStep);

    // 1. input events
    input_.BeginFrame();
    AppEvents events;
    if (backend_ != nullptr) {
        backend_->PollEvents(input_, events);
    }
    for (bool paused : events.pauseChanges) {
        SendApplicationPause(paused);
        if (paused) {
            PlayerPrefs::Checkpoint();
        }
    }
    quitRequested_ = quitRequested_ || events.quit;
    HttpClient::Poll();  // network replies arrive with the other events
    // Answers of the platform's Java plugins arrive with the input events.
    Messenger::Deliver();

    // 2. fixed steps
    for (int i = 0; i < fixedSteps; ++i) {
        CallHook(&Component::FixedUpdate);
    }
    // 3. Start, 4. Update
    CallStarts();
    CallHook(&Component::Update);
    // 5. routines
    routines_.ResumeDue(time_.frameCount, time_.time, time_.realtimeSinceStartup);
    // 6. animators and particles
    AnimateAll(static_cast<float>(time_.deltaTime));
    // 7. LateUpdate
    CallHook(&Component::LateUpdate);
    // 8. render, 9. captures, removals and store writes a lock held back
    if (backend_ != nullptr) {
        backend_->Render(*this);
        backend_->EndFrame(*this);
    }
    RemoveDestroyed();
    PlayerPrefs::RetryPendingWrites();
    SecureStore::RetryPendingWrites();
}

void Scene::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

}  // namespace engine
