// The scene: owns every object, runs the frame in its fixed order (Frame()), and gives
// access to the clock, the input and the routines. One scene is active at a time; the
// static accessors of Time, Input and Random's callers read the active one. Handles and
// routines do not: they belong to the scene that made them.
//
// When the scene ends, its routines stop and every component that woke gets OnDisable (if
// enabled) and OnDestroy, newest first, so a single instance made early still stands while
// the components that lean on it let go; then everything is freed.
//
// One frame, in this order (Frame):
//   1. input events are read (touches, mouse, app pause/resume, quit), and messages
//      from the platform (Messenger) are delivered
//   2. FixedUpdate for every 0.02 s of game time that has passed
//   3. Start for components that have not started yet
//   4. Update of every active, enabled component
//   5. routines due this frame are resumed
//   6. animators and particle effects advance and fire their events
//   7. LateUpdate
//   8. render
//   9. end of frame: screen captures are written, destroyed objects are removed
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Prefab.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {

class Scene {
public:
    // Without a back end the scene steps 1/60 s a frame and draws nothing.
    explicit Scene(Backend* backend = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Active();
    void MakeActive();
    // The live scene with this id, or null (ids are never reused in a run).
    static Scene* WithId(std::uint32_t id);
    std::uint32_t id() const { return id_; }

    Backend* backend() const { return backend_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    RoutineScheduler& routines() { return routines_; }

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // Builds the template under parent (the scene root when null), then runs Awake and
    // OnEnable for the new tree.
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    // Deferred to the end of the frame, where OnDisable and OnDestroy reach it; from the call
    // on its handle reads null, its routines are stopped and no other hook reaches it.
    // Children go with it, and so does whatever is attached to it afterwards.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    GameObject* Resolve(ObjectHandle handle) const;

    // While a build is open, Awake/OnEnable of new components wait until the outermost
    // build closes, so that the builder can wire references first.
    void BeginBuild();
    void EndBuild();
    struct BuildScope {
        explicit BuildScope(Scene& s) : scene(s) { scene.BeginBuild(); }
        ~BuildScope() { scene.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
        Scene& scene;
    };

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (c == nullptr || c->destroyed()) {
                continue;
            }
            if (auto* typed = dynamic_cast<T*>(c);
                typed != nullptr && (includeInactive || c->gameObject().activeInHierarchy())) {
                return typed;
            }
        }
        return nullptr;
    }

    // Every live component in creation order (null slots are skipped).
    template <class F>
    void ForEachComponent(F&& f) const {
        for (Component* c : components_) {
            if (c != nullptr && !c->destroyed()) {
                f(*c);
            }
        }
    }
    // Every live component of one of the engine's listed types (ComponentKind), in creation
    // order, without looking at the rest of the scene.
    template <class T, class F>
    void ForEachOf(F&& f) const {
        for (Component* c : byKind_[static_cast<std::size_t>(KindOfType<T>::value)]) {
            if (!c->destroyed()) {
                f(static_cast<T&>(*c));
            }
        }
    }
    const std::vector<Transform*>& roots() const { return roots_; }

    // Runs one whole frame.
    void Frame();
    void RunFrames(int count);
    // Tells every component that the app went to the background or came back.
    void SendApplicationPause(bool paused);
    bool QuitRequested() const { return quitRequested_; }

    // Internal, for GameObject and Component.
    void RegisterComponent(Component* component);
    void DeliverAwakeAndEnable(Component& component);
    void DeliverActivation(GameObject& object, bool active);
    void SetComponentEnabled(Component& component, bool enabled);
    void OnRootChanged(Transform& transform, bool isRoot);
    void MoveRootToEnd(Transform& transform);

private:
    void CallHook(void (Component::*hook)());
    void CallStarts();
    void AnimateAll(float deltaTime);
    void MarkDestroyed(GameObject& object);
    void RemoveDestroyed();
    void RemovePendingComponents();
    void RemovePendingObjects();
    void UnlinkForRemoval(Transform& transform);
    void CompactComponentList();
    void UnlistDestroyedKinds();
    static void SendFarewell(Component& component);

    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
        bool live = false;
    };

    void TearDown();

    std::uint32_t id_;
    Backend* backend_;
    Time time_;
    Input input_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;  // creation order; null once removed
    // Per listed kind, in creation order; destroyed ones leave before they are freed.
    std::array<std::vector<Component*>, kComponentKindCount> byKind_;
    std::vector<GameObject*> pendingObjectRemovals_;
    std::vector<Component*> pendingComponentRemovals_;
    std::vector<Component*> pendingAwake_;
    int buildDepth_ = 0;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    // Declared last so that routine frames die before the objects they point at.
    RoutineScheduler routines_{&time_};
};

}  // namespace engine
