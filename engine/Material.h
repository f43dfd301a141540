// What a particle burst draws with: a sprite and a tint.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

struct Material {
    std::string name;
    SpritePtr sprite;
    Color color;
};

}  // namespace engine
