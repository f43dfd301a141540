// Base of every behaviour on a scene object. Hooks, all optional, are called by the scene:
//   Awake      when the object is created (or the component added) and first active;
//              inside an Instantiate, after the whole tree is built and wired
//   OnEnable   after Awake, and whenever the object becomes active / the component enabled
//   Start      once, before the component's first Update
//   FixedUpdate every 0.02 s of game time, Update every frame, LateUpdate after routines
//              and animators
//   OnApplicationPause(bool) when the app goes to the background (true) or returns (false)
//   OnDisable  when the object is deactivated, the component disabled, or before OnDestroy
//   OnDestroy  at the end of the frame in which the object or component was destroyed, or
//              when the scene ends (newest component first), for a component that had its
//              Awake
// Components of a scene are called in creation order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ComponentKind.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, not destroyed, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }
    // Unique in the run: a component handle tells this component from a later one that
    // happens to get the same address.
    std::uint64_t instanceId() const { return instanceId_; }
    // Whether this is one of the engine's listed types (or a subclass of it).
    bool Is(ComponentKind kind) const { return (kinds_ & KindBit(kind)) != 0; }
    // Grows with every component added to the scene; ties in drawing order go by it.
    std::size_t creationOrder() const { return sceneIndex_; }

    template <class T>
    T* GetComponent() const;

    // Runs the routine at once up to its first wait. The routine belongs to this component
    // and stops when its object is deactivated or destroyed. Refused (empty handle) when the
    // object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    // Ends the routine where it stands; the handle is cleared. An empty handle is ignored.
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    // Engine systems (Animator, ParticleSystem) advance here, in frame step 6.
    virtual void AdvanceFrame(float /*deltaTime*/) {}

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyed_ = false;
    std::size_t sceneIndex_ = 0;  // place in the scene's creation-order list
    std::uint64_t instanceId_ = 0;
    ComponentKinds kinds_ = 0;
};

}  // namespace engine
