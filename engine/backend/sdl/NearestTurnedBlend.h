// Blends a premultiplied picture that is turned (and maybe scaled and flipped) over 32-bit
// pixels, sampling the nearest pixel, faded by one alpha: the pixels pixman's general path
// gives for OVER with a solid mask, at a fraction of its cost for the small quads particles
// are. pixman sets up a fetch, a combine and a write-back for every row; a tumbling shard is
// twenty rows of twenty pixels, and a line clear throws a hundred of them.
//
// Each output pixel's centre goes through the transform as pixman takes it (its own
// point transform for a row's first pixel, then the matrix's steps), the nearest pixel is
// chosen as pixman chooses it, and the products round as pixman's do; so nothing differs
// between the two paths.
#pragma once

#include <cstdint>

#include "engine/backend/sdl/SdlDrawCommand.h"

union pixman_image;
struct pixman_transform;

namespace engine {

class NearestTurnedBlend {
public:
    // Whether this source can go onto this output here: a premultiplied 32-bit source and an
    // output in its channel order, with or without alpha.
    static bool Takes(pixman_image* source, pixman_image* output);
    // Blends over `area` of the output (inside it): each pixel samples the source at the
    // transform of its centre; samples outside the source leave the pixel as it is.
    static void Over(pixman_image* source, const pixman_transform& toSource, std::uint8_t alpha, pixman_image* output,
                     const PixelBox& area);
};

}  // namespace engine
