/*
 * Hands out the first living, inactive member, matching the name if one is given; otherwise it
 * makes, names and keeps a new one, and a failed make adds nothing.
 */
#include "game/board/EffectPool.h"

namespace game {

engine::GameObject* EffectPool::Take(const Make& make, const std::string& name) {
    for (const engine::Ref<engine::GameObject>& member : members_) {
        engine::GameObject* object = member.get();
        if (object != nullptr && !object->activeSelf() && (name.empty() || object->name() == name)) {
            return object;
        }
    }
    engine::GameObject* made = make ? make() : nullptr;
    if (made != nullptr) {
        if (!name.empty()) {
            made->SetName(name);
        }
        members_.emplace_back(made);
    }
    return made;
}

}  // namespace game
