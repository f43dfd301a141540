// What one particle of a line clear costs to composite on the software renderer, away from
// the rest of a frame: a tumbling shard (turned, sampled nearest, by NearestTurnedBlend) and
// a swelling glow (scaled, sampled nearest, by pixman), each onto an output the size of a
// board's part of the screen. A frame of a clear draws about ninety shards and fifteen
// glows; the render benchmark shows them in the whole frame, this one shows each alone.
#include <benchmark/benchmark.h>

#if BP_HAVE_PIXMAN
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/backend/sdl/NearestTurnedBlend.h"

namespace {

constexpr int kOutput = 256;

// A soft round picture, premultiplied: see-through corners, a faint rim, an opaque middle.
std::vector<std::uint32_t> RoundPicture(int size) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / size - 0.5;
            const double dy = (y + 0.5) / size - 0.5;
            const double edge = std::max(0.0, 1.0 - 2.0 * std::sqrt(dx * dx + dy * dy));
            const auto a = static_cast<std::uint32_t>(255.0 * std::pow(edge, 1.5));
            pixels.push_back(a << 24U | (a * 3U / 4U) << 16U | (a / 2U) << 8U | a / 4U);
        }
    }
    return pixels;
}

struct Images {
    explicit Images(int size) : source(RoundPicture(size)), output(kOutput * kOutput, 0xFF203050U) {
        sourceImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, source.data(), size * 4);
        outputImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, kOutput, kOutput, output.data(), kOutput * 4);
    }
    ~Images() {
        pixman_image_unref(sourceImage);
        pixman_image_unref(outputImage);
    }
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> output;
    pixman_image_t* sourceImage = nullptr;
    pixman_image_t* outputImage = nullptr;
};

// From the output to a source of `size` pixels drawn `drawn` pixels wide about the output's
// middle, turned by `degrees`.
pixman_transform_t ToSource(int size, double drawn, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    pixman_f_transform_t m;
    pixman_f_transform_init_translate(&m, -kOutput / 2.0, -kOutput / 2.0);
    pixman_f_transform_rotate(&m, nullptr, std::cos(radians), -std::sin(radians));
    pixman_f_transform_scale(&m, nullptr, size / drawn, size / drawn);
    pixman_f_transform_translate(&m, nullptr, size / 2.0, size / 2.0);
    pixman_transform_t fixed;
    pixman_transform_from_pixman_f_transform(&fixed, &m);
    return fixed;
}

void BM_TumblingShard(benchmark::State& state) {
    constexpr int kSize = 24;
    constexpr double kDrawn = 20.0;
    Images images(kSize);
    const int reach = static_cast<int>(std::ceil(kDrawn * std::numbers::sqrt2)) + 2;
    const engine::PixelBox area{kOutput / 2 - reach / 2, kOutput / 2 - reach / 2, reach, reach};
    double degrees = 0.0;
    for (auto _ : state) {
        degrees = std::fmod(degrees + 7.3, 360.0);
        const pixman_transform_t toSource = ToSource(kSize, kDrawn, degrees);
        engine::NearestTurnedBlend::Over(images.sourceImage, toSource, 200, images.outputImage, area);
        benchmark::DoNotOptimize(images.output.data());
    }
}
BENCHMARK(BM_TumblingShard);

void BM_SwellingGlow(benchmark::State& state) {
    constexpr int kSize = 128;
    Images images(kSize);
    const pixman_color_t fade{40000, 40000, 40000, 40000};
    pixman_image_t* mask = pixman_image_create_solid_fill(&fade);
    for (auto _ : state) {
        const auto drawn = static_cast<int>(state.range(0));
        const pixman_transform_t toSource = ToSource(kSize, drawn, 0.0);
        pixman_image_set_transform(images.sourceImage, &toSource);
        pixman_image_set_filter(images.sourceImage, PIXMAN_FILTER_NEAREST, nullptr, 0);
        const int at = kOutput / 2 - drawn / 2;
        pixman_image_composite32(PIXMAN_OP_OVER, images.sourceImage, mask, images.outputImage, at, at, 0, 0, at, at,
                                 drawn, drawn);
        benchmark::DoNotOptimize(images.output.data());
    }
    pixman_image_unref(mask);
}
BENCHMARK(BM_SwellingGlow)->Arg(124)->Arg(165);

}  // namespace

#endif  // BP_HAVE_PIXMAN

BENCHMARK_MAIN();
