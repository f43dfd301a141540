// One drawing step of a frame, as the scene drawer lists them and the painter carries them
// out. A frame's list is compared with the last one: equal lists draw equal frames, so the
// comparison looks only at values (a picture's serial, never its address).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/Math.h"

struct SDL_Texture;

namespace engine {

class Sprite;

// A texture on the renderer. Every picture ever made gets a serial of its own, so a text
// re-rendered into a freshly allocated texture never compares equal to its old picture.
struct SdlPicture {
    SDL_Texture* texture = nullptr;
    std::uint64_t serial = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;  // every pixel of the whole picture is opaque

    static std::uint64_t NextSerial() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1);
    }
};

// Where and how one texture region lands on screen (SDL pixels, y down).
struct Quad {
    float x = 0.0F, y = 0.0F, w = 0.0F, h = 0.0F;  // destination box
    float pivotX = 0.0F, pivotY = 0.0F;            // turning point inside the box
    float angle = 0.0F;                            // degrees clockwise, as SDL counts
    bool flipX = false;
    bool flipY = false;
    bool operator==(const Quad&) const = default;
};

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelBox&) const = default;
};

inline bool Empty(const PixelBox& box) { return box.w <= 0 || box.h <= 0; }

// The pixels both boxes hold; empty (w or h 0) when none.
inline PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w);
    const int bottom = std::min(a.y + a.h, b.y + b.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The smallest box holding both; an empty one adds nothing.
inline PixelBox Union(const PixelBox& a, const PixelBox& b) {
    if (Empty(a) || Empty(b)) {
        return Empty(a) ? b : a;
    }
    const int x = std::min(a.x, b.x);
    const int y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

struct DrawCommand {
    // Text: a text listed but not set yet; the drawer sets it (SetTexts) once the frame is
    // known to show it, so nothing hidden renders a text. `serial` is its place among the
    // frame's texts.
    enum class Op : std::uint8_t { Picture, Fill, Text };
    Op op = Op::Picture;
    bool opaqueRegion = false;            // the source region has no transparent pixel
    bool nearest = false;                 // scaled without filtering (small, short-lived pictures)
    bool particle = false;                // one particle of a burst
    const SdlPicture* picture = nullptr;  // valid for the frame the command is made in
    std::uint64_t serial = 0;
    PixelBox region;  // of the picture; w = 0 for the whole picture
    Quad quad;
    Color tint;
    // A drawer that stays put may have its scaled or turned picture kept (software only).
    const void* owner = nullptr;
    // The sprite drawn, if any: its picture is uploaded, and the opacity of its region read,
    // only once the frame is known to show it (nothing opaque covers it).
    const Sprite* sprite = nullptr;

    bool SameAs(const DrawCommand& other) const {
        return op == other.op && serial == other.serial && region == other.region && quad == other.quad &&
               tint.r == other.tint.r && tint.g == other.tint.g && tint.b == other.tint.b && tint.a == other.tint.a &&
               nearest == other.nearest && particle == other.particle && owner == other.owner;
    }
};

using DrawList = std::vector<DrawCommand>;

// A colour channel 0..1 as SDL takes it.
inline std::uint8_t ChannelByte(float channel) {
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0F, 1.0F) * 255.0F + 0.5F);
}

// A colour without its alpha as 0xRRGGBB.
inline std::uint32_t PackRgb(Color c) {
    return static_cast<std::uint32_t>(ChannelByte(c.r)) << 16U | static_cast<std::uint32_t>(ChannelByte(c.g)) << 8U |
           ChannelByte(c.b);
}

// How many leading commands two lists share.
inline std::size_t CommonPrefix(const DrawList& a, const DrawList& b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    std::size_t i = 0;
    while (i < n && a[i].SameAs(b[i])) {
        ++i;
    }
    return i;
}

}  // namespace engine
