// A named region of a texture with a pivot and a pixels-per-unit scale. Sprites are shared
// (SpritePtr); a null SpritePtr is "no sprite".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/Texture.h"

namespace engine {

// Pixels at each side of a sprite that a sliced image keeps unstretched (rounded corners, a
// rim); what lies between them stretches to fill the image.
struct PixelBorder {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool operator==(const PixelBorder&) const = default;
};

class Sprite {
public:
    Sprite(std::string name, std::shared_ptr<Texture> texture, PixelRect region, Vector2 pivot, float pixelsPerUnit,
           PixelBorder border = {})
        : name_(std::move(name)),
          texture_(std::move(texture)),
          region_(region),
          pivot_(pivot),
          pixelsPerUnit_(pixelsPerUnit),
          border_(border),
          watched_(texture_ != nullptr ? texture_->WatchRegion(region) : 0) {}

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    PixelRect region() const { return region_; }
    // 0..1 of the region, y measured upwards from the region's bottom.
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Inside the region; empty for a sprite that only ever stretches whole.
    PixelBorder border() const { return border_; }
    // No pixel of the region lets anything show through: it is drawn without blending.
    // Known once the texture's pixels have been decoded (asking decodes them).
    bool opaque() const {
        std::int8_t known = opaque_.load(std::memory_order_relaxed);
        if (known < 0) {
            known = texture_ != nullptr && texture_->RegionOpaque(watched_) ? 1 : 0;
            opaque_.store(known, std::memory_order_relaxed);
        }
        return known > 0;
    }
    // The one colour of all of the region, when it has one: such a sprite can be drawn as a
    // filled rectangle. None until the texture's pixels have been decoded (asking decodes
    // nothing).
    std::optional<Color> solidColor() const {
        if (solid_.load(std::memory_order_acquire) < 0 && texture_ != nullptr) {
            std::optional<Color> color;
            if (texture_->RegionColor(watched_, &color)) {
                solidColor_ = color.value_or(Color::Clear());
                solid_.store(color ? 1 : 0, std::memory_order_release);
            }
        }
        return solid_.load(std::memory_order_acquire) > 0 ? std::optional<Color>(solidColor_) : std::nullopt;
    }
    // Size in world units at scale 1.
    Vector2 size() const {
        return {static_cast<float>(region_.w) / pixelsPerUnit_, static_cast<float>(region_.h) / pixelsPerUnit_};
    }

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    PixelRect region_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    PixelBorder border_;
    std::size_t watched_;                          // the region's number in its texture
    mutable std::atomic<std::int8_t> opaque_{-1};  // not asked yet
    mutable std::atomic<std::int8_t> solid_{-1};   // not known yet
    mutable Color solidColor_;                     // written before solid_ says 1
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
