// Handles to scene objects that read null once the object is destroyed: an index into the
// scene's object table plus the generation of that slot. Routines and pools keep these
// across frames instead of raw pointers.
#pragma once

#include <cstdint>

namespace engine {

class GameObject;

struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object

    bool operator==(const ObjectHandle&) const = default;
    explicit operator bool() const { return generation != 0; }
};

// Resolves a handle through the active scene; null when the object is gone.
GameObject* ResolveObject(ObjectHandle handle);

// A component reference that goes null with its object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT: implicit on purpose, a Ref is taken where a pointer is at hand

    T* get() const {
        if (component_ == nullptr || ResolveObject(handle_) == nullptr) {
            return nullptr;
        }
        return component_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    ObjectHandle handle() const { return handle_; }

private:
    T* component_ = nullptr;
    ObjectHandle handle_;
};

}  // namespace engine
