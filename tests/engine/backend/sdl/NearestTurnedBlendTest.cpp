// A turned quad blended by hand is pixel for pixel what pixman composites for it: OVER with a
// solid mask, nearest sampling, no repeat, over an output with and without alpha.
#if BP_HAVE_PIXMAN
#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/backend/sdl/NearestTurnedBlend.h"

namespace {

// The source is smaller than the output, so many output pixels map outside it and have to stay as
// they were.
constexpr int kSource = 24;
constexpr int kOutput = 64;

// Premultiplied, with see-through, faint and opaque pixels, and no two alike in a row.
std::vector<std::uint32_t> SourcePixels() {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kSource; ++y) {
        for (int x = 0; x < kSource; ++x) {
            // Every seventh diagonal is clear. Elsewhere pixels with an even x + y are opaque and
            // the others take varied alphas: (2, 0) gives 255 and (1, 0) gives 23.
            const std::uint32_t a = (x + y) % 7 == 0               ? 0U
                                    : (x * 37U + y * 11U) % 2 == 0 ? 255U
                                                                   : (x * 23U + y * 5U) % 256U;
            // Scaling by a / 255 keeps each colour channel at or below the alpha, as premultiplied
            // pixels require.
            const std::uint32_t r = a * ((x * 9U) % 256U) / 255U;
            const std::uint32_t g = a * ((y * 13U) % 256U) / 255U;
            const std::uint32_t b = a * ((x * y) % 256U) / 255U;
            pixels.push_back(a << 24U | r << 16U | g << 8U | b);
        }
    }
    return pixels;
}

std::vector<std::uint32_t> OutputPixels() {
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < kOutput * kOutput; ++i) {
        // The unsigned product wraps around, which scatters the colours yet gives the same output
        // on every call. The test relies on that, filling several buffers separately and comparing
        // them.
        const auto v = static_cast<std::uint32_t>(i) * 2654435761U;
        pixels.push_back(0xFF000000U | (v & 0xFFFFFFU));
    }
    return pixels;
}

// The area is in output pixels and may reach past the output's edges.
struct Case {
    const char* name;
    double degrees;
    double scale;  // source pixels per output pixel
    bool flipX;
    std::uint8_t alpha;
    engine::PixelBox area;
};

// From an output pixel to the source: about the output's middle, turned, scaled, flipped and
// moved onto the source's middle, as the compositor places a particle.
pixman_transform_t ToSource(const Case& c) {
    const double radians = c.degrees * std::numbers::pi / 180.0;
    // Each call below adds its step after the ones before it, so their order matters: the turn and
    // the scale have to happen while the middle is at the origin. Output (32, 32) always lands on
    // source (12, 12), and at a scale of 1.7 the quad is about 24 / 1.7 = 14 pixels wide.
    pixman_f_transform_t m;
    pixman_f_transform_init_translate(&m, -kOutput / 2.0, -kOutput / 2.0);
    pixman_f_transform_rotate(&m, nullptr, std::cos(radians), -std::sin(radians));
    pixman_f_transform_scale(&m, nullptr, c.flipX ? -c.scale : c.scale, c.scale);
    pixman_f_transform_translate(&m, nullptr, kSource / 2.0, kSource / 2.0);
    pixman_transform_t t;
    // Converts to pixman's fixed-point form, which fails if a value does not fit. Both blends are
    // given this same rounded matrix, so rounding here cannot make them differ.
    EXPECT_TRUE(pixman_transform_from_pixman_f_transform(&t, &m));
    return t;
}

// The pixman images draw straight into the vectors' memory and do not own it. The destructor
// releases the images before the vectors go.
struct Images {
    explicit Images(pixman_format_code_t format) : sourcePixels(SourcePixels()), outputPixels(OutputPixels()) {
        source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSource, kSource, sourcePixels.data(), kSource * 4);
        output = pixman_image_create_bits(format, kOutput, kOutput, outputPixels.data(), kOutput * 4);
    }
    ~Images() {
        pixman_image_unref(source);
        pixman_image_unref(output);
    }
    // A copy would hold the same image pointers, release them twice and have them point into the
    // other object's vectors.
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;

    std::vector<std::uint32_t> sourcePixels;
    std::vector<std::uint32_t> outputPixels;
    pixman_image_t* source = nullptr;
    pixman_image_t* output = nullptr;
};

void ByPixman(Images& images, const pixman_transform_t& toSource, std::uint8_t alpha, const engine::PixelBox& area) {
    pixman_image_set_transform(images.source, &toSource);
    pixman_image_set_filter(images.source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(images.source, PIXMAN_REPEAT_NONE);
    // Multiplying by 257 stretches 8 bits to 16 exactly: 128 becomes 0x8080 and 255 becomes
    // 0xFFFF.
    const auto level = static_cast<std::uint16_t>(alpha * 257U);
    const pixman_color_t colour{level, level, level, level};
    // A full mask would change nothing, so none is used at 255.
    pixman_image_t* mask = alpha == 255 ? nullptr : pixman_image_create_solid_fill(&colour);
    // The source offset equals the output offset because the transform starts from output
    // coordinates. With zeros here the picture would shift along with the area's corner.
    pixman_image_composite32(PIXMAN_OP_OVER, images.source, mask, images.output, area.x, area.y, 0, 0, area.x, area.y,
                             area.w, area.h);
    if (mask != nullptr) {
        pixman_image_unref(mask);
    }
}

TEST(NearestTurnedBlendTest, BlendsTheSamePixelsAsPixmanDoes) {
    // The last area runs from x -10 to 80 and y 40 to 80 on a 64 x 64 output, so both blends have
    // to cut it on three sides.
    const Case cases[] = {
        {"a small turn", 17.0, 1.0, false, 255, {8, 8, 48, 48}},
        {"a quarter turn: samples on pixel edges", 90.0, 1.0, false, 255, {0, 0, 64, 64}},
        {"a half turn, flipped", 180.0, 1.0, true, 255, {0, 0, 64, 64}},
        {"unturned, flipped", 0.0, 1.0, true, 200, {10, 10, 44, 44}},
        {"turned and shrunk, faded", 45.0, 1.7, false, 128, {0, 0, 64, 64}},
        {"turned and grown, faint", 137.0, 0.45, false, 3, {0, 0, 64, 64}},
        {"turned, flipped, half faded", 251.5, 0.8, true, 127, {5, 3, 50, 57}},
        {"wholly faded", 30.0, 1.0, false, 0, {0, 0, 64, 64}},
        {"cut by the output's edges", 63.0, 0.6, false, 230, {-10, 40, 90, 40}},
    };
    const std::vector<std::uint32_t> before = OutputPixels();
    for (const pixman_format_code_t format : {PIXMAN_a8r8g8b8, PIXMAN_x8r8g8b8}) {
        for (const Case& c : cases) {
            // Both blends write in place, so each case starts from two fresh, identical pairs.
            Images expected(format);
            Images blended(format);
            ASSERT_TRUE(engine::NearestTurnedBlend::Takes(blended.source, blended.output));
            const pixman_transform_t toSource = ToSource(c);
            ByPixman(expected, toSource, c.alpha, c.area);
            engine::NearestTurnedBlend::Over(blended.source, toSource, c.alpha, blended.output, c.area);
            // Without alpha only the colour is the output's; OVER never lets it depend on the rest.
            const std::uint32_t shown = format == PIXMAN_a8r8g8b8 ? 0xFFFFFFFFU : 0x00FFFFFFU;
            int differing = 0;
            int changed = 0;
            for (std::size_t i = 0; i < expected.outputPixels.size(); ++i) {
                differing += (expected.outputPixels[i] & shown) != (blended.outputPixels[i] & shown) ? 1 : 0;
                // Counts what pixman changed from the starting output. Without it, a case in which
                // neither blend drew anything would pass as equal.
                changed += (expected.outputPixels[i] & shown) != (before[i] & shown) ? 1 : 0;
            }
            EXPECT_EQ(differing, 0) << c.name << (format == PIXMAN_a8r8g8b8 ? ", with alpha" : ", without alpha");
            // At alpha 0 nothing should change, so only the comparison with pixman applies.
            if (c.alpha > 0) {
                EXPECT_GT(changed, 100) << c.name << ": the case draws something";
            }
        }
    }
}

TEST(NearestTurnedBlendTest, TakesOnlyPremultipliedSourcesOntoOutputsInTheirChannelOrder) {
    Images images(PIXMAN_a8r8g8b8);
    std::vector<std::uint32_t> other(kOutput * kOutput);
    pixman_image_t* swapped = pixman_image_create_bits(PIXMAN_a8b8g8r8, kOutput, kOutput, other.data(), kOutput * 4);
    // Two bytes a pixel, hence the shorter row. Nothing is drawn in this test, so both images can
    // share one buffer.
    pixman_image_t* narrow = pixman_image_create_bits(PIXMAN_r5g6b5, kOutput, kOutput, other.data(), kOutput * 2);
    const pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    // A solid fill has no pixel buffer to sample, so it cannot serve as a source.
    pixman_image_t* solid = pixman_image_create_solid_fill(&white);
    EXPECT_TRUE(engine::NearestTurnedBlend::Takes(images.source, images.output));
    EXPECT_FALSE(engine::NearestTurnedBlend::Takes(images.source, swapped));
    EXPECT_FALSE(engine::NearestTurnedBlend::Takes(images.source, narrow));
    EXPECT_FALSE(engine::NearestTurnedBlend::Takes(solid, images.output));
    // The swapped channel order is refused on the source side as well as on the output side.
    EXPECT_FALSE(engine::NearestTurnedBlend::Takes(swapped, images.output));
    for (pixman_image_t* image : {swapped, narrow, solid}) {
        pixman_image_unref(image);
    }
}

}  // namespace

#endif  // BP_HAVE_PIXMAN
