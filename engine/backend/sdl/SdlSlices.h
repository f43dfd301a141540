// Where the pieces of a sliced image go. Its sprite's region is cut by the border into up to
// three columns and three rows; the border's pieces keep `unit` output pixels a sprite pixel
// (all of them shrunk alike when the box is too small for them), and the middle ones stretch
// to fill the image's box. Every edge between pieces lies on a whole pixel, so no seam opens
// or doubles up where two meet at any scale. A mirrored image mirrors the order of its
// pieces, and a turned one turns every piece about the image's own turning point.
#pragma once

#include <array>
#include <cstddef>

#include "engine/Math.h"
#include "engine/Sprite.h"
#include "engine/backend/sdl/SdlDrawCommand.h"

namespace engine {

class SdlSlices {
public:
    struct Piece {
        PixelBox source;
        Quad quad;
    };
    static constexpr std::size_t kMaxPieces = 9;

    // Fills `out` with the pieces that show, row by row from the top, and answers how many.
    static std::size_t Cut(const PixelBox& region, const PixelBorder& border, const Quad& quad, Vector2 unit,
                           std::array<Piece, kMaxPieces>& out);
};

}  // namespace engine
