// A pool of scene objects that appear often (bloom, shards, dust, floating point texts):
// the first inactive member is reused, else a new one is made and added. Members are
// never destroyed by the pool; each effect deactivates itself when it has played.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace game {

class EffectPool {
public:
    using Make = std::function<engine::GameObject*()>;

    // The first inactive member (of that name, when a name is given), else the object that
    // `make` builds, named so when a name is given and added to the pool. Null when
    // nothing is free and nothing could be made.
    engine::GameObject* Take(const Make& make, const std::string& name = {});

    const std::vector<engine::Ref<engine::GameObject>>& Members() const { return members_; }
    std::size_t size() const { return members_.size(); }

private:
    std::vector<engine::Ref<engine::GameObject>> members_;
};

}  // namespace game
