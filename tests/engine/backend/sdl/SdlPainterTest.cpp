// The painter's cached layers on a software renderer: a top layer that covers only the part
// of the screen its own commands reach draws, pixel for pixel, what a painter that never
// kept a layer draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlPainter.h"

namespace {

using engine::Color;
using engine::DrawCommand;
using engine::DrawList;
using engine::Quad;

constexpr int kWidth = 180;
constexpr int kHeight = 320;
constexpr std::size_t kScreenBytes = static_cast<std::size_t>(kWidth) * kHeight * 4U;
const Color kBackground = Color::FromHex(0x203050);

// What a command draws, made the same on any renderer.
struct Step {
    enum class What { Soft, Opaque, Fill };
    What what = What::Soft;
    Quad quad;
    Color tint;
    bool nearest = false;
    const void* owner = nullptr;  // a scene object's: its picture may be kept prepared
};

Step Soft(float x, float y, float w, float h, Color tint = {1.0F, 1.0F, 1.0F, 0.85F}) {
    return {Step::What::Soft, {x, y, w, h, w / 2.0F, h / 2.0F}, tint};
}
Step Turned(float x, float y, float w, float h, float angle, float pivotX, float pivotY, bool flipX = false) {
    return {Step::What::Soft, {x, y, w, h, pivotX, pivotY, angle, flipX, false}, {1.0F, 0.9F, 0.8F, 1.0F}};
}
Step Opaque(float x, float y, float w, float h) { return {Step::What::Opaque, {x, y, w, h}, Color::White(), true}; }
Step Fill(float x, float y, float w, float h, Color color) { return {Step::What::Fill, {x, y, w, h}, color}; }

// Every pixel differs from its neighbours (a wrong shift shows) and the rim is see-through.
SDL_Texture* MakePicture(SDL_Renderer* renderer, bool opaque) {
    constexpr int kSize = 16;
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool rim = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
            const Uint8 alpha = opaque ? 255 : static_cast<Uint8>(rim ? 70 : 250);
            const SDL_Rect at{x, y, 1, 1};
            SDL_FillRect(pixels, &at,
                         SDL_MapRGBA(pixels->format, static_cast<Uint8>(x * 16), static_cast<Uint8>(y * 16),
                                     static_cast<Uint8>((x + y) * 8), alpha));
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_FreeSurface(pixels);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// A software renderer on a surface of its own, with the pictures the steps draw.
struct Canvas {
    Canvas() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        soft = {MakePicture(renderer, false), engine::SdlPicture::NextSerial(), 16, 16, false};
        opaque = {MakePicture(renderer, true), engine::SdlPicture::NextSerial(), 16, 16, true};
        painter = std::make_unique<engine::SdlPainter>(renderer, true);
    }
    ~Canvas() {
        painter.reset();
        SDL_DestroyTexture(soft.texture);
        SDL_DestroyTexture(opaque.texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    DrawList List(const std::vector<Step>& steps) const {
        DrawList list;
        for (const Step& step : steps) {
            DrawCommand command;
            command.quad = step.quad;
            command.tint = step.tint;
            command.nearest = step.nearest;
            command.owner = step.owner;
            if (step.what == Step::What::Fill) {
                command.op = DrawCommand::Op::Fill;
            } else {
                command.picture = step.what == Step::What::Soft ? &soft : &opaque;
                command.serial = command.picture->serial;
                command.opaqueRegion = step.what == Step::What::Opaque;
            }
            list.push_back(command);
        }
        return list;
    }

    void Paint(const std::vector<Step>& steps, const SDL_Rect& clip, bool whole = false) {
        painter->Paint(List(steps), kBackground, clip, kWidth, kHeight, ++frame, whole);
        SDL_RenderFlush(renderer);
    }

    std::vector<std::uint32_t> Pixels() const {
        const auto* first = static_cast<const std::uint32_t*>(surface->pixels);
        return {first, first + static_cast<std::ptrdiff_t>(kWidth * kHeight)};
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    engine::SdlPicture soft;
    engine::SdlPicture opaque;
    std::unique_ptr<engine::SdlPainter> painter;
    std::uint64_t frame = 0;
};

// "n pixels differ, the first at (x, y)", or empty when none does.
std::string Difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && count++ == 0) {
            first = i;
        }
    }
    if (count == 0) {
        return {};
    }
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % kWidth) + ", " +
           std::to_string(first / kWidth) + ")";
}

// The largest difference of a colour channel between two frames.
int LargestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            const int one = static_cast<int>((a[i] >> shift) & 0xFFU);
            const int other = static_cast<int>((b[i] >> shift) & 0xFFU);
            largest = std::max(largest, std::abs(one - other));
        }
    }
    return largest;
}

// The settled bottom of a screen: a backdrop over all of it and a frame of cells.
std::vector<Step> Bottom() {
    std::vector<Step> steps{Soft(0.0F, 0.0F, kWidth, kHeight, Color::White())};
    for (int i = 0; i < 10; ++i) {
        const float at = 14.0F * static_cast<float>(i);
        steps.push_back(Soft(10.0F + at, 60.0F + at, 18.0F, 18.0F));
    }
    return steps;
}

std::vector<Step> Joined(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* what;
    SDL_Rect clip;
    std::vector<Step> top;    // settles over the bottom
    std::vector<Step> extra;  // settles over the top afterwards; none when empty
    bool smallTop;            // the top's texture covers well under the screen
};

TEST(SdlPainterTest, ATopLayerOverPartOfTheScreenDrawsWhatADirectDrawDraws) {
    const SDL_Rect screen{0, 0, kWidth, kHeight};
    const SDL_Rect letterbox{0, 24, kWidth, 270};
    const Color glaze{0.9F, 0.3F, 0.2F, 0.5F};
    const Case cases[] = {
        {"cells in one part of the screen",
         screen,
         {Soft(40.3F, 100.7F, 20.5F, 20.5F), Soft(61.5F, 100.2F, 16.0F, 16.0F), Opaque(83.9F, 121.4F, 24.0F, 24.0F),
          Fill(50.25F, 130.5F, 30.5F, 12.75F, glaze), Soft(70.0F, 140.0F, 16.0F, 16.0F, {0.4F, 1.0F, 0.6F, 1.0F})},
         {},
         true},
        {"a top extended beyond its rectangle",
         screen,
         {Soft(70.5F, 150.5F, 20.0F, 20.0F), Opaque(92.0F, 150.0F, 16.0F, 16.0F)},
         {Soft(80.0F, 152.0F, 16.0F, 16.0F), Soft(130.3F, 240.6F, 22.0F, 22.0F), Soft(12.7F, 30.1F, 17.0F, 17.0F)},
         true},
        {"an extension inside the top's rectangle",
         screen,
         {Soft(60.0F, 150.0F, 40.0F, 40.0F), Soft(90.0F, 180.0F, 20.0F, 20.0F)},
         {Soft(70.5F, 160.5F, 16.0F, 16.0F), Fill(62.0F, 152.0F, 10.0F, 10.0F, glaze)},
         true},
        {"a turned picture at the rectangle's edge",
         screen,
         {Soft(80.0F, 150.0F, 20.0F, 20.0F), Turned(60.4F, 160.2F, 30.0F, 12.0F, 33.0F, 3.0F, 10.0F),
          Turned(100.0F, 140.0F, 20.0F, 20.0F, 0.0F, 10.0F, 10.0F, true)},
         {Turned(120.6F, 190.3F, 25.0F, 14.0F, -71.0F, 25.0F, 0.0F)},
         true},
        {"a top at the screen's edges",
         screen,
         {Soft(-7.5F, 100.0F, 20.0F, 20.0F), Soft(170.2F, 120.0F, 20.0F, 20.0F), Soft(50.0F, -6.3F, 20.0F, 20.0F),
          Soft(60.0F, 309.6F, 20.0F, 20.0F)},
         {Turned(-4.0F, 200.0F, 24.0F, 10.0F, 45.0F, 12.0F, 5.0F), Fill(-3.5F, -3.5F, 10.0F, 10.0F, glaze)},
         false},
        {"a top crossing the view's edges",
         letterbox,
         {Soft(40.0F, 15.5F, 20.0F, 20.0F), Soft(70.0F, 285.5F, 20.0F, 20.0F), Opaque(100.0F, 20.0F, 16.0F, 8.0F)},
         {Turned(120.0F, 290.0F, 20.0F, 10.0F, 20.0F, 10.0F, 5.0F)},
         false},
        {"a top that draws nothing on screen",
         screen,
         {Soft(200.0F, 40.0F, 20.0F, 20.0F), Soft(20.0F, -50.0F, 20.0F, 20.0F), Fill(50.0F, 50.0F, 0.0F, 0.0F, glaze)},
         {Soft(100.5F, 200.5F, 16.0F, 16.0F)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas layered;
        auto settle = [&](const std::vector<Step>& steps) {
            // Long enough for a top over much of the screen, which waits longer; something
            // above keeps moving (a pixel a frame, over and over), so the rest settles
            // into the layers.
            const auto mover = [](int frame) { return Soft(5.0F + static_cast<float>(frame % 8), 5.0F, 10.0F, 10.0F); };
            constexpr int kFrames = 3 * engine::SdlPainter::kBigTopAfterFrames;
            for (int frame = 0; frame < kFrames; ++frame) {
                layered.Paint(Joined(steps, {mover(frame)}), c.clip);
            }
            Canvas fresh;
            fresh.Paint(Joined(steps, {mover(kFrames - 1)}), c.clip);
            return Difference(layered.Pixels(), fresh.Pixels());
        };
        std::vector<Step> settled = Bottom();
        ASSERT_EQ(settle(settled), "") << "over the base";
        ASSERT_EQ(layered.painter->layerBytes(), kScreenBytes);
        settled = Joined(settled, c.top);
        EXPECT_EQ(settle(settled), "") << "over the top";
        EXPECT_EQ(layered.painter->layerCommands(), settled.size());
        if (c.smallTop) {
            EXPECT_LT(layered.painter->layerBytes(), kScreenBytes * 5 / 4) << "the top covers only its part";
        }
        if (!c.extra.empty()) {
            settled = Joined(settled, c.extra);
            EXPECT_EQ(settle(settled), "") << "over the extended top";
            EXPECT_EQ(layered.painter->layerCommands(), settled.size());
        }
    }
}

TEST(SdlPainterTest, AFrameOverItsLayerPaintsOnlyWhatChangedAndShowsWhatAWholePaintShows) {
    // Over the settled board: a burst that moves, turns, fades, comes and goes, under and
    // beside interface that stays put, some of it crossed by the burst and some never, and
    // one more that moves above that interface.
    const SDL_Rect letterbox{0, 12, kWidth, 300};
    const Color glaze{0.9F, 0.3F, 0.2F, 0.5F};
    const auto frameAt = [&](int frame) {
        const auto t = static_cast<float>(frame);
        std::vector<Step> steps = Bottom();
        steps.push_back(Soft(20.0F + 3.0F * t, 40.0F + 2.0F * t, 18.0F, 18.0F));  // crosses the bar
        steps.push_back(Turned(100.0F, 150.0F - t, 20.0F, 12.0F, 9.0F * t, 10.0F, 6.0F));
        steps.push_back(Soft(60.0F, 200.0F, 16.0F, 16.0F, {1.0F, 1.0F, 1.0F, 1.0F - 0.02F * t}));
        if (frame % 5 < 2) {
            steps.push_back(Soft(130.0F, 20.0F + 4.0F * t, 24.0F, 24.0F));  // comes and goes
        }
        steps.push_back(Opaque(8.0F, 290.0F, 30.0F, 16.0F));        // never crossed
        steps.push_back(Fill(30.0F, 70.0F, 120.0F, 20.0F, glaze));  // a bar the first one crosses
        steps.push_back(Soft(90.0F, 76.0F, 16.0F, 16.0F));          // over the bar: drawn when the bar is
        steps.push_back(Soft(150.0F, 250.0F, 20.0F, 20.0F));
        steps.push_back(Soft(150.0F - 2.0F * t, 180.0F, 14.0F, 14.0F));  // a changing one last
        return steps;
    };
    Canvas layered;
    constexpr int kFrames = 40;
    for (int frame = 0; frame < kFrames; ++frame) {
        layered.Paint(frameAt(frame), letterbox);
        Canvas fresh;
        fresh.Paint(frameAt(frame), letterbox);
        ASSERT_EQ(Difference(layered.Pixels(), fresh.Pixels()), "") << "frame " << frame;
    }
    ASSERT_EQ(layered.painter->layerCommands(), Bottom().size());
    EXPECT_GT(layered.painter->partialFrames(), static_cast<std::uint64_t>(kFrames / 2));

    // Pixels changed behind the painter's back come right with a whole paint.
    SDL_FillRect(layered.surface, nullptr, SDL_MapRGB(layered.surface->format, 255, 0, 255));
    layered.Paint(frameAt(kFrames), letterbox, true);
    Canvas fresh;
    fresh.Paint(frameAt(kFrames), letterbox);
    EXPECT_EQ(Difference(layered.Pixels(), fresh.Pixels()), "");
}

TEST(SdlPainterTest, AFrameWhoseTopLayerChangesOverTheSameBasePaintsAgainOnlyWhereTheTopLies) {
    // The power-up slots settle into a top; when a move ends they dim or one goes, the top
    // goes and later comes back, while a burst still flies over the board and the interface
    // above stays.
    const SDL_Rect screen{0, 0, kWidth, kHeight};
    struct Slots {
        int count = 0;
        bool dimmed = false;
    };
    const auto frameAt = [](int frame, Slots slots) {
        std::vector<Step> steps = Bottom();
        const Color tint = slots.dimmed ? Color{1.0F, 1.0F, 1.0F, 0.5F} : Color::White();
        for (int i = 0; i < slots.count; ++i) {
            steps.push_back(Soft(40.0F + 50.0F * static_cast<float>(i), 250.0F, 20.0F, 20.0F, tint));
        }
        steps.push_back(Soft(60.0F + static_cast<float>(frame % 8), 120.0F, 16.0F, 16.0F));  // the burst
        steps.push_back(Opaque(8.0F, 6.0F, 30.0F, 16.0F));                                   // the interface
        return steps;
    };
    Canvas layered;
    int frame = 0;
    // Paints a frame and tells whether it was painted only in part, failing when it does not
    // show what a whole paint shows.
    auto paint = [&](Slots slots) {
        const std::uint64_t partial = layered.painter->partialFrames();
        layered.Paint(frameAt(frame, slots), screen);
        Canvas fresh;
        fresh.Paint(frameAt(frame, slots), screen);
        EXPECT_EQ(Difference(layered.Pixels(), fresh.Pixels()), "") << "frame " << frame;
        ++frame;
        return layered.painter->partialFrames() > partial;
    };
    // Until the slots are in a top again; false when they never are.
    auto settle = [&](Slots slots) {
        for (int i = 0; i < 3 * engine::SdlPainter::kBigTopAfterFrames; ++i) {
            EXPECT_TRUE(paint(slots)) << "frame " << frame;
            if (layered.painter->layerCommands() == Bottom().size() + static_cast<std::size_t>(slots.count)) {
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < 3 * engine::SdlPainter::kBigTopAfterFrames; ++i) {
        paint({});
    }
    ASSERT_TRUE(settle({2, false})) << "the slots in a top";
    ASSERT_GT(layered.painter->layerBytes(), kScreenBytes) << "over the base";

    EXPECT_TRUE(paint({2, true})) << "the slots dim: the top goes";
    EXPECT_EQ(layered.painter->layerCommands(), Bottom().size());
    EXPECT_TRUE(settle({2, true})) << "the dimmed slots in a top again";
    EXPECT_TRUE(paint({1, true})) << "a slot goes with the top";
    EXPECT_TRUE(settle({1, true}));
}

TEST(SdlPainterTest, ATopRebuiltOverALittleLessKeepsItsTextureAndOverMuchLessForAWhileMakesASmallerOne) {
    // Making a texture costs a move's frame: cells that go a few at a time reuse the top's,
    // and so does a top that shrinks and grows back (the tray's pieces within a move).
    const SDL_Rect screen{0, 0, kWidth, kHeight};
    Canvas layered;
    auto settle = [&](const std::vector<Step>& steps) {
        for (int frame = 0; frame < 8; ++frame) {
            layered.Paint(Joined(steps, {Soft(5.0F + static_cast<float>(frame), 5.0F, 10.0F, 10.0F)}), screen);
        }
        Canvas fresh;
        fresh.Paint(Joined(steps, {Soft(12.0F, 5.0F, 10.0F, 10.0F)}), screen);
        return Difference(layered.Pixels(), fresh.Pixels());
    };
    const std::vector<Step> cells{Soft(40.0F, 100.0F, 40.0F, 40.0F), Soft(80.0F, 140.0F, 40.0F, 40.0F),
                                  Soft(100.0F, 160.0F, 30.0F, 30.0F)};
    ASSERT_EQ(settle(Bottom()), "");
    ASSERT_EQ(settle(Joined(Bottom(), cells)), "");
    const std::size_t whole = layered.painter->layerBytes();
    ASSERT_GT(whole, kScreenBytes) << "a top over the base";
    ASSERT_LT(whole, kScreenBytes * 5 / 4);

    EXPECT_EQ(settle(Joined(Bottom(), {cells[0], cells[1]})), "") << "a cell gone";
    EXPECT_EQ(layered.painter->layerBytes(), whole) << "the same texture";
    const std::vector<Step> small{Soft(50.0F, 110.0F, 10.0F, 10.0F)};
    EXPECT_EQ(settle(Joined(Bottom(), small)), "") << "one small cell left";
    EXPECT_EQ(layered.painter->layerBytes(), whole) << "kept while it may grow back";
    EXPECT_EQ(settle(Joined(Bottom(), cells)), "") << "grown back";
    EXPECT_EQ(layered.painter->layerBytes(), whole) << "the same texture again";
    // Small for a while, each time a top of its own: the texture goes down to its size.
    for (int rebuild = 0; rebuild < engine::SdlLayer::kShrinkAfterRebuilds; ++rebuild) {
        const float at = 50.0F + 3.0F * static_cast<float>(rebuild);
        EXPECT_EQ(settle(Joined(Bottom(), {Soft(at, 110.0F, 10.0F, 10.0F)})), "") << "small, rebuild " << rebuild;
    }
    EXPECT_LT(layered.painter->layerBytes(), whole) << "a texture its size";
}

TEST(SdlPainterTest, ATopOverMuchOfTheScreenWaitsLongerBeforeItIsBuilt) {
    // A piece landing across the board and the tray holds for a few frames, then the board
    // clears: a texture over that much of the screen would be made for nothing.
    const SDL_Rect screen{0, 0, kWidth, kHeight};
    auto framesUntilTheTop = [&](const std::vector<Step>& top) {
        Canvas layered;
        int step = 0;
        auto paint = [&](const std::vector<Step>& steps) {
            layered.Paint(Joined(steps, {Soft(5.0F + static_cast<float>(step++ % 8), 5.0F, 10.0F, 10.0F)}), screen);
        };
        for (int frame = 0; frame < 8; ++frame) {
            paint(Bottom());
        }
        EXPECT_EQ(layered.painter->layerCommands(), Bottom().size());
        const std::vector<Step> settled = Joined(Bottom(), top);
        for (int frame = 1; frame <= 40; ++frame) {
            paint(settled);
            if (layered.painter->layerCommands() == settled.size()) {
                Canvas fresh;
                fresh.Paint(Joined(settled, {Soft(5.0F + static_cast<float>((step - 1) % 8), 5.0F, 10.0F, 10.0F)}),
                            screen);
                EXPECT_EQ(Difference(layered.Pixels(), fresh.Pixels()), "");
                return frame;
            }
        }
        return 0;
    };
    const int small = framesUntilTheTop({Soft(60.0F, 100.0F, 20.0F, 20.0F)});
    const int wide = framesUntilTheTop({Soft(20.0F, 40.0F, 20.0F, 20.0F), Soft(150.0F, 290.0F, 20.0F, 20.0F)});
    ASSERT_GT(small, 0);
    EXPECT_LE(small, 2 * engine::SdlPainter::kLayerAfterFrames);
    EXPECT_GE(wide, small + engine::SdlPainter::kBigTopAfterFrames - engine::SdlPainter::kLayerAfterFrames);
}

TEST(SdlPainterTest, AShadeGoesIntoTheBaseOnlyWithACardSettledOverIt) {
    // A card over the dimmed board settles into the base with its dim: a top under it would
    // copy the whole screen again. A dim with only moving art over it (the chest popup)
    // stays out of the layers, so the base beneath it outlasts it: drawing that base again
    // would want the backdrop back from its file.
    const SDL_Rect screen{0, 0, kWidth, kHeight};
    Canvas layered;
    int step = 0;
    auto settle = [&](const std::vector<Step>& steps) {
        const auto mover = [](int frame) { return Soft(5.0F + static_cast<float>(frame % 8), 5.0F, 10.0F, 10.0F); };
        for (int frame = 0; frame < 3 * engine::SdlPainter::kBigTopAfterFrames; ++frame) {
            layered.Paint(Joined(steps, {mover(step++)}), screen);
        }
        Canvas fresh;
        fresh.Paint(Joined(steps, {mover(step - 1)}), screen);
        return Difference(layered.Pixels(), fresh.Pixels());
    };
    const std::vector<Step> cells = Joined(Bottom(), {Soft(60.0F, 100.0F, 20.0F, 20.0F)});
    const Step dim = Fill(0.0F, 0.0F, kWidth, kHeight, {0.0F, 0.0F, 0.1F, 0.6F});
    ASSERT_EQ(settle(Bottom()), "");
    ASSERT_EQ(settle(cells), "");
    ASSERT_GT(layered.painter->layerBytes(), kScreenBytes) << "the cell in a top";

    std::uint64_t redraws = layered.painter->layerRedraws();
    EXPECT_EQ(settle(Joined(cells, {dim})), "") << "a dim with only the mover over it";
    EXPECT_EQ(layered.painter->layerCommands(), Bottom().size()) << "only the base, beneath the dim";
    EXPECT_EQ(layered.painter->layerBytes(), kScreenBytes) << "one copy of the screen, the top's texture gone";
    EXPECT_EQ(settle(cells), "") << "the dim gone";
    EXPECT_EQ(layered.painter->layerRedraws(), redraws) << "the base was not drawn again";
    EXPECT_GT(layered.painter->layerBytes(), kScreenBytes) << "the cell in a top again";

    const std::vector<Step> card =
        Joined(cells, {dim, Soft(30.0F, 80.0F, 120.0F, 160.0F), Opaque(70.0F, 200.0F, 40.0F, 20.0F)});
    EXPECT_EQ(settle(card), "");
    EXPECT_EQ(layered.painter->layerCommands(), card.size());
    EXPECT_EQ(layered.painter->layerBytes(), kScreenBytes) << "one copy of the screen, the top's texture gone";
    redraws = layered.painter->layerRedraws();
    EXPECT_EQ(settle(cells), "") << "the card gone";
    EXPECT_EQ(layered.painter->layerRedraws(), redraws + 1);
    // A fill over only part of the screen, or an opaque one, is layered as any picture is.
    EXPECT_EQ(settle(Joined(cells, {Fill(20.0F, 20.0F, 60.0F, 60.0F, {0.0F, 0.0F, 0.1F, 0.6F})})), "");
    EXPECT_GT(layered.painter->layerBytes(), kScreenBytes);
    EXPECT_EQ(settle(Joined(cells, {Fill(0.0F, 0.0F, kWidth, kHeight, {0.0F, 0.0F, 0.1F, 1.0F})})), "");
    EXPECT_GT(layered.painter->layerCommands(), cells.size());
}

TEST(SdlPainterTest, OwnersDrawingOnePictureAtOneSizeShareOneKeptCopyThatGoesWithTheLastOfThem) {
    // The board's cells showing one gem: one scaled copy, not one a cell.
    const SDL_Rect screen{0, 0, kWidth, kHeight};
    std::array<int, 6> cells{};
    auto board = [&cells](float size, std::size_t resized, float otherSize) {
        std::vector<Step> steps;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const float side = i < resized ? otherSize : size;
            Step cell = Soft(10.0F + 28.0F * static_cast<float>(i), 40.0F, side, side);
            cell.owner = &cells[i];
            steps.push_back(cell);
        }
        return steps;
    };
    Canvas kept;
    for (int frame = 0; frame < 3; ++frame) {
        kept.Paint(board(24.0F, 0, 0.0F), screen);
    }
    EXPECT_EQ(kept.painter->preparedCount(), 1U);
    EXPECT_EQ(kept.painter->preparedBytes(), 24U * 24U * 4U);
    Canvas direct;
    direct.Paint(board(24.0F, 0, 0.0F), screen);
    EXPECT_LE(LargestDifference(kept.Pixels(), direct.Pixels()), 2);

    // Two cells take another size: both sizes are kept once each, the first for the others.
    for (int frame = 0; frame < 3; ++frame) {
        kept.Paint(board(24.0F, 2, 30.0F), screen);
    }
    EXPECT_EQ(kept.painter->preparedCount(), 2U);
    EXPECT_EQ(kept.painter->preparedBytes(), (24U * 24U + 30U * 30U) * 4U);
    // Once every cell has left the first size, its copy goes at once.
    for (int frame = 0; frame < 3; ++frame) {
        kept.Paint(board(24.0F, cells.size(), 30.0F), screen);
    }
    EXPECT_EQ(kept.painter->preparedCount(), 1U);
    EXPECT_EQ(kept.painter->preparedBytes(), 30U * 30U * 4U);
}

}  // namespace
