#include "engine/backend/sdl/NearestTurnedBlend.h"

#if BP_HAVE_PIXMAN

#include <pixman.h>

#include <algorithm>

namespace engine {

namespace {

constexpr std::uint32_t kRedBlue = 0x00FF00FFU;
constexpr std::uint32_t kHalves = 0x00800080U;

// Every channel times a / 255, rounded as pixman rounds it: two channels a multiply.
std::uint32_t Scale(std::uint32_t pixel, std::uint32_t a) {
    std::uint32_t rb = (pixel & kRedBlue) * a + kHalves;
    rb = ((rb + ((rb >> 8U) & kRedBlue)) >> 8U) & kRedBlue;
    std::uint32_t ag = ((pixel >> 8U) & kRedBlue) * a + kHalves;
    ag = (ag + ((ag >> 8U) & kRedBlue)) & ~kRedBlue;
    return rb | ag;
}

// Channel by channel a + b, held at 255.
std::uint32_t AddHeld(std::uint32_t a, std::uint32_t b) {
    std::uint32_t rb = (a & kRedBlue) + (b & kRedBlue);
    rb |= 0x01000100U - ((rb >> 8U) & kRedBlue);
    std::uint32_t ag = ((a >> 8U) & kRedBlue) + ((b >> 8U) & kRedBlue);
    ag |= 0x01000100U - ((ag >> 8U) & kRedBlue);
    return (rb & kRedBlue) | ((ag & kRedBlue) << 8U);
}

std::uint32_t OverPixel(std::uint32_t source, std::uint32_t under) {
    const std::uint32_t alpha = source >> 24U;
    if (alpha == 0xFFU) {
        return source;
    }
    return AddHeld(source, Scale(under, 0xFFU - alpha));
}

// The steps k (first..last, inclusive) at which start + k * step lands in a source pixel
// 0..size-1 as pixman picks it: a point on a pixel's edge belongs to the pixel before it, so
// the points that land are those from just past 0 up to size itself.
struct Steps {
    std::int64_t first, last;
};

Steps Landing(std::int64_t start, std::int64_t step, int size, int count) {
    const std::int64_t low = pixman_fixed_e;
    const std::int64_t high = static_cast<std::int64_t>(size) * pixman_fixed_1;
    if (step == 0) {
        return start >= low && start <= high ? Steps{0, count - 1} : Steps{0, -1};
    }
    // The k with low <= start + k * step <= high, rounded inwards.
    auto floorDiv = [](std::int64_t a, std::int64_t b) {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
    };
    auto ceilDiv = [&](std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); };
    const std::int64_t from = step > 0 ? ceilDiv(low - start, step) : ceilDiv(high - start, step);
    const std::int64_t to = step > 0 ? floorDiv(high - start, step) : floorDiv(low - start, step);
    return {std::max<std::int64_t>(from, 0), std::min<std::int64_t>(to, count - 1)};
}

}  // namespace

bool NearestTurnedBlend::Takes(pixman_image* source, pixman_image* output) {
    if (source == nullptr || output == nullptr || pixman_image_get_data(source) == nullptr ||
        pixman_image_get_data(output) == nullptr) {
        return false;
    }
    const pixman_format_code_t to = pixman_image_get_format(output);
    return pixman_image_get_format(source) == PIXMAN_a8r8g8b8 && (to == PIXMAN_a8r8g8b8 || to == PIXMAN_x8r8g8b8);
}

void NearestTurnedBlend::Over(pixman_image* source, const pixman_transform& toSource, std::uint8_t alpha,
                              pixman_image* output, const PixelBox& area) {
    const auto* pixels = pixman_image_get_data(source);
    const int width = pixman_image_get_width(source);
    const int height = pixman_image_get_height(source);
    const int stride = pixman_image_get_stride(source) / 4;
    auto* out = pixman_image_get_data(output);
    const int outStride = pixman_image_get_stride(output) / 4;
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.w, pixman_image_get_width(output));
    const int bottom = std::min(area.y + area.h, pixman_image_get_height(output));
    if (left >= right || top >= bottom) {
        return;
    }
    // Along a row the sample moves by the matrix's first column; down the rows, by its second:
    // exactly as pixman, which transforms each row's first pixel with whole-number steps.
    pixman_vector_t first{{pixman_int_to_fixed(left) + pixman_fixed_1 / 2,
                           pixman_int_to_fixed(top) + pixman_fixed_1 / 2, pixman_fixed_1}};
    if (!pixman_transform_point_3d(&toSource, &first)) {
        return;  // out of fixed-point reach: pixman draws nothing sound there either
    }
    const std::int64_t stepX = toSource.matrix[0][0];
    const std::int64_t stepY = toSource.matrix[1][0];
    const int count = right - left;
    std::int64_t rowX = first.vector[0];
    std::int64_t rowY = first.vector[1];
    for (int y = top; y < bottom; ++y, rowX += toSource.matrix[0][1], rowY += toSource.matrix[1][1]) {
        const Steps alongX = Landing(rowX, stepX, width, count);
        const Steps alongY = Landing(rowY, stepY, height, count);
        const std::int64_t from = std::max(alongX.first, alongY.first);
        const std::int64_t to = std::min(alongX.last, alongY.last);
        std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * outStride + left;
        for (std::int64_t k = from; k <= to; ++k) {
            const auto ix = static_cast<int>((rowX + k * stepX - pixman_fixed_e) >> 16);
            const auto iy = static_cast<int>((rowY + k * stepY - pixman_fixed_e) >> 16);
            std::uint32_t pixel = pixels[static_cast<std::ptrdiff_t>(iy) * stride + ix];
            if (pixel == 0U) {
                continue;
            }
            if (alpha != 0xFFU) {
                pixel = Scale(pixel, alpha);
            }
            row[k] = OverPixel(pixel, row[k]);
        }
    }
}

}  // namespace engine

#else  // built without pixman: the compositor that calls this is not built either

namespace engine {

bool NearestTurnedBlend::Takes(pixman_image*, pixman_image*) { return false; }
void NearestTurnedBlend::Over(pixman_image*, const pixman_transform&, std::uint8_t, pixman_image*, const PixelBox&) {}

}  // namespace engine

#endif  // BP_HAVE_PIXMAN
