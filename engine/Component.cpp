/*
 * Passes enable changes and routine control on to the scene of the owning object, so owner_ must
 * be set before any of these calls.
 */
#include "engine/Component.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

void Component::SetEnabled(bool value) {
    if (enabled_ != value) {
        enabled_ = value;
        owner_->scene().SetComponentEnabled(*this, value);
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // Looks at the object, not at enabled_: a disabled component on an active object can still
    // start a routine.
    if (destroyed_ || owner_->destroyed() || !owner_->activeInHierarchy()) {
        Debug::LogWarning("a routine cannot start on the inactive object " + owner_->name());
        return {};
    }
    return owner_->scene().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle) {
        owner_->scene().routines().Stop(handle);
        handle = {};
    }
}

void Component::StopAllRoutines() { owner_->scene().routines().StopAllOf(this); }

}  // namespace engine
