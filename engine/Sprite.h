// A named region of a texture with a pivot and a pixels-per-unit scale. Sprites are shared
// (SpritePtr); a null SpritePtr is "no sprite".
#pragma once

#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Texture.h"

namespace engine {

struct PixelRect {
    int x = 0;  // from the left of the texture
    int y = 0;  // from the top of the texture
    int w = 0;
    int h = 0;
};

class Sprite {
public:
    Sprite(std::string name, std::shared_ptr<Texture> texture, PixelRect region, Vector2 pivot, float pixelsPerUnit)
        : name_(std::move(name)),
          texture_(std::move(texture)),
          region_(region),
          pivot_(pivot),
          pixelsPerUnit_(pixelsPerUnit),
          opaque_(texture_ != nullptr && texture_->RegionOpaque(region.x, region.y, region.w, region.h)) {}

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    PixelRect region() const { return region_; }
    // 0..1 of the region, y measured upwards from the region's bottom.
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // No pixel of the region lets anything show through: it is drawn without blending.
    bool opaque() const { return opaque_; }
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
    bool opaque_;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
