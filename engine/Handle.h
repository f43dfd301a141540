// Handles to scene objects and components that read null once what they name is destroyed.
// An object handle is the object's slot in its scene's object table, the generation of that
// slot and the id of the scene; scene ids are never reused in a run, so a handle can never
// name an object of another scene, nor one of a scene that has ended. Routines and pools keep
// these across frames instead of raw pointers.
#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

class Component;
class GameObject;

struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    std::uint32_t scene = 0;       // id of the owning scene; 0 never names a scene

    bool operator==(const ObjectHandle&) const = default;
    explicit operator bool() const { return generation != 0; }
};

// The live object the handle names, in whichever scene owns it; null when it is gone.
GameObject* ResolveObject(ObjectHandle handle);
// The live component with this instance id on the object the handle names; null once the
// component or its object is destroyed.
Component* ResolveComponent(ObjectHandle owner, std::uint64_t componentId);

// A reference to a component (or an object) that goes null when it is destroyed. A
// component reference also goes null when only the component is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT: implicit on purpose, a Ref is taken where a pointer is at hand

    T* get() const {
        if (component_ == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_same_v<std::remove_cv_t<T>, GameObject>) {
            return ResolveObject(handle_) != nullptr ? component_ : nullptr;
        } else {
            return ResolveComponent(handle_, componentId_) != nullptr ? component_ : nullptr;
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    // The handle of the object (the component's owner).
    ObjectHandle handle() const { return handle_; }

private:
    T* component_ = nullptr;
    ObjectHandle handle_;
    std::uint64_t componentId_ = 0;
};

}  // namespace engine
