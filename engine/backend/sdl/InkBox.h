// The box of a 32-bit picture's pixels that are not wholly see-through: a glyph keeps only
// that much in its atlas, and a particle blends only where its picture has it.
#pragma once

#include <cstdint>

#include "engine/backend/sdl/SdlDrawCommand.h"

namespace engine {

class InkBox {
public:
    // In the picture's own pixels (a row every `stride` pixels, alpha where `alphaMask` is);
    // empty when every pixel is see-through.
    static PixelBox Of(const std::uint32_t* first, int width, int height, int stride, std::uint32_t alphaMask);
};

}  // namespace engine
