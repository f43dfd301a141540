/*
 * Cuts a sprite region and its target box by the same border and pairs up the parts. Cut runs
 * Split once for the columns and once for the rows, then crosses the two results, passing over
 * pieces without area. Nothing is kept between calls.
 */
#include "engine/backend/sdl/SdlSlices.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// One axis cut in three: the source's edges, and where each of the three parts lands.
struct Axis {
    std::array<int, 4> source{};
    std::array<float, 3> low{};
    std::array<float, 3> high{};
};

// The source is cut in its own pixels, the target in output pixels. With a target start of 10 and
// length of 100, borders of 8 and a unit of 2, the edges land on 10, 26, 94 and 110.
Axis Split(int start, int length, int before, int after, float destStart, float destLength, float unit, bool mirrored) {
    float lead = static_cast<float>(before) * unit;
    float trail = static_cast<float>(after) * unit;
    // Ends of 20 and 10 in a box of 15 are halved to 10 and 5, leaving the middle no room. The
    // test against zero keeps a borderless axis from dividing by zero.
    if (const float ends = lead + trail; ends > destLength && ends > 0.0F) {
        const float fit = std::max(0.0F, destLength) / ends;
        lead *= fit;
        trail *= fit;
    }
    Axis axis;
    axis.source = {start, start + before, start + length - after, start + length};
    const float first = std::round(destStart);
    const float last = std::max(first, std::round(destStart + destLength));
    const float leadEnd = std::clamp(std::round(destStart + lead), first, last);
    const float trailStart = std::clamp(std::round(destStart + destLength - trail), leadEnd, last);
    const std::array<float, 4> edges{first, leadEnd, trailStart, last};
    for (std::size_t part = 0; part < 3; ++part) {
        // Mirrored, the first part of the source lands last.
        axis.low[part] = mirrored ? first + last - edges[part + 1] : edges[part];
        axis.high[part] = mirrored ? first + last - edges[part] : edges[part + 1];
    }
    return axis;
}
}  // namespace

std::size_t SdlSlices::Cut(const PixelBox& region, const PixelBorder& border, const Quad& quad, Vector2 unit,
                           std::array<Piece, kMaxPieces>& out) {
    const Axis columns = Split(region.x, region.w, border.left, border.right, quad.x, quad.w, unit.x, quad.flipX);
    const Axis rows = Split(region.y, region.h, border.top, border.bottom, quad.y, quad.h, unit.y, quad.flipY);
    const float pivotX = quad.x + quad.pivotX;
    const float pivotY = quad.y + quad.pivotY;
    std::size_t count = 0;
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const PixelBox source{columns.source[column], rows.source[row],
                                  columns.source[column + 1] - columns.source[column],
                                  rows.source[row + 1] - rows.source[row]};
            const float x = columns.low[column];
            const float y = rows.low[row];
            const float w = columns.high[column] - x;
            const float h = rows.high[row] - y;
            if (source.w <= 0 || source.h <= 0 || w <= 0.0F || h <= 0.0F) {
                continue;
            }
            // A quad's pivot counts from its own corner, so the shared turning point is restated
            // for each piece. The flips go along because the pixels inside a piece are mirrored
            // too.
            out[count++] = {source, {x, y, w, h, pivotX - x, pivotY - y, quad.angle, quad.flipX, quad.flipY}};
        }
    }
    return count;
}

}  // namespace engine
