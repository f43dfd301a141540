/*
 * Visits every pixel once, widening a half-open box around those with any alpha bit set.
 */
#include "engine/backend/sdl/InkBox.h"

#include <algorithm>
#include <cstddef>

namespace engine {

PixelBox InkBox::Of(const std::uint32_t* first, int width, int height, int stride, std::uint32_t alphaMask) {
    // Starts inside out, so the first inked pixel sets all four edges.
    int left = width;
    int top = height;
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = first + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            if ((row[x] & alphaMask) != 0U) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    // Ink at x 3 and 5 gives left 3, right 6, width 3; without ink, right stays 0.
    return right > left ? PixelBox{left, top, right - left, bottom - top} : PixelBox{};
}

}  // namespace engine
