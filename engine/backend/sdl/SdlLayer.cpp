#include "engine/backend/sdl/SdlLayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Room around a command's box for SDL cutting its corners to whole pixels; a turned picture
// gets more, as SDL sizes and places its turned copy a pixel or two beyond the exact turn.
constexpr float kPlainMargin = 1.0F;
constexpr float kTurnedMargin = 3.0F;

bool Inside(const PixelBox& inner, const PixelBox& outer) {
    return Empty(inner) || (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
                            inner.y + inner.h <= outer.y + outer.h);
}

// The pixels of a width x height output that the command can touch; empty when none.
PixelBox CommandReach(const DrawCommand& command, int width, int height) {
    const Quad& q = command.quad;
    Box2 box{{std::min(q.x, q.x + q.w), std::min(q.y, q.y + q.h)},
             {std::max(q.x, q.x + q.w), std::max(q.y, q.y + q.h)}};
    float margin = kPlainMargin;
    if (q.angle != 0.0F) {
        // The unturned box stays in: SDL places the turned copy from its corner.
        const Vector2 pivot{q.x + q.pivotX, q.y + q.pivotY};
        const Box2 turned = TurnedBox({-q.pivotX, -q.pivotY}, {q.w - q.pivotX, q.h - q.pivotY}, q.angle);
        box.min = {std::min(box.min.x, pivot.x + turned.min.x), std::min(box.min.y, pivot.y + turned.min.y)};
        box.max = {std::max(box.max.x, pivot.x + turned.max.x), std::max(box.max.y, pivot.y + turned.max.y)};
        margin = kTurnedMargin;
    }
    if (!std::isfinite(box.min.x) || !std::isfinite(box.min.y) || !std::isfinite(box.max.x) ||
        !std::isfinite(box.max.y)) {
        return {0, 0, width, height};  // nowhere sensible: anywhere
    }
    const auto cut = [](float value, int limit) {
        return static_cast<int>(std::clamp(value, 0.0F, static_cast<float>(limit)));
    };
    const int left = cut(std::floor(box.min.x - margin), width);
    const int top = cut(std::floor(box.min.y - margin), height);
    const int right = cut(std::ceil(box.max.x + margin), width);
    const int bottom = cut(std::ceil(box.max.y + margin), height);
    return {left, top, right - left, bottom - top};
}
}  // namespace

// The layer is opaque and copied every frame: in the window's own format that copy is a
// plain one, not a conversion from ARGB pixel by pixel (about 0.4 ms a frame at 720 x 1280).
std::uint32_t SdlLayer::LayerFormat() const {
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    const Uint32 format = window != nullptr ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    const bool plain32 = format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(format) == 4 &&
                         !SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_ISPIXELFORMAT_FOURCC(format);
    return plain32 ? format : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

SdlLayer::~SdlLayer() { SDL_DestroyTexture(texture_); }

void SdlLayer::Release() {
    list_.clear();
    Changed();
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureWidth_ = 0;
    textureHeight_ = 0;
}

std::size_t SdlLayer::bytes() const {
    return texture_ != nullptr ? static_cast<std::size_t>(textureWidth_) * static_cast<std::size_t>(textureHeight_) * 4U
                               : 0U;
}

bool SdlLayer::Holds(const DrawList& list, Color background, int width, int height) const {
    const Color& b = background_;
    return !list_.empty() && texture_ != nullptr && width == width_ && height == height_ && b.r == background.r &&
           b.g == background.g && b.b == background.b && list.size() >= list_.size() &&
           CommonPrefix(list_, list) == list_.size();
}

bool SdlLayer::Target(const PixelBox& area, bool rebuilt) {
    // The area may sit in a larger texture: making a texture (fresh pages, cleared) costs a
    // move's frame more than the copy it saves, so one is made again only when the area no
    // longer fits, or has left most of it unused for kShrinkAfterRebuilds rebuilds running
    // (the tray's pieces go and come back within a move).
    const auto pixels = [](int w, int h) { return static_cast<long long>(w) * static_cast<long long>(h); };
    const bool fits = texture_ != nullptr && area.w <= textureWidth_ && area.h <= textureHeight_;
    if (rebuilt) {
        const bool sparse = fits && 2 * pixels(area.w, area.h) < pixels(textureWidth_, textureHeight_);
        sparseRebuilds_ = sparse ? sparseRebuilds_ + 1 : 0;
    }
    if (!fits || sparseRebuilds_ >= kShrinkAfterRebuilds) {
        sparseRebuilds_ = 0;
        // The old one goes first: the two are never held at once.
        SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, LayerFormat(), SDL_TEXTUREACCESS_TARGET, area.w, area.h);
        textureWidth_ = area.w;
        textureHeight_ = area.h;
    }
    area_ = area;
    return texture_ != nullptr && SDL_SetRenderTarget(renderer_, texture_) == 0;
}

PixelBox SdlLayer::ReachOf(const DrawList& list, std::size_t first, std::size_t count, int width, int height) {
    PixelBox reach;
    for (std::size_t i = first; i < count; ++i) {
        reach = Union(reach, CommandReach(list[i], width, height));
    }
    return reach;
}

bool SdlLayer::Rebuild(const DrawList& list, std::size_t count, Color background, const SDL_Rect& clip, int width,
                       int height, const SdlLayer* below, const Drawer& draw) {
    list_.clear();
    Changed();
    below_ = below;
    width_ = width;
    height_ = height;
    PixelBox area{0, 0, width, height};
    if (below != nullptr) {
        area = ReachOf(list, below->count(), count, width_, height_);
        if (Empty(area)) {
            area = {0, 0, std::min(1, width), std::min(1, height)};  // nothing it draws shows
        }
    }
    if (!Target(area, true)) {
        return false;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    background_ = background;
    if (below != nullptr) {
        below->CopyPart(area, area.x, area.y);
        list_.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(below->count()));
    } else {
        SDL_SetRenderDrawColor(renderer_, ChannelByte(background.r), ChannelByte(background.g),
                               ChannelByte(background.b), 255);
        SDL_RenderClear(renderer_);
    }
    DrawRange(list, count, clip, draw);
    return true;
}

bool SdlLayer::Extend(const DrawList& list, std::size_t count, const SDL_Rect& clip, const Drawer& draw) {
    if (below_ != nullptr && !Inside(ReachOf(list, list_.size(), count, width_, height_), area_)) {
        // The held commands begin the list: all of them are drawn again over the larger area.
        return Rebuild(list, count, background_, clip, width_, height_, below_, draw);
    }
    Changed();
    if (!Target(area_, false)) {
        list_.clear();
        return false;
    }
    DrawRange(list, count, clip, draw);
    return true;
}

void SdlLayer::DrawRange(const DrawList& list, std::size_t count, const SDL_Rect& clip, const Drawer& draw) {
    // Drawn into the texture as onto the output: every command and the clip moved by the
    // area's origin, which lies at or before each command's box (no viewport tricks).
    const SDL_Rect moved{clip.x - area_.x, clip.y - area_.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer_, &moved);
    for (std::size_t i = list_.size(); i < count; ++i) {
        DrawCommand command = list[i];
        command.quad.x -= static_cast<float>(area_.x);
        command.quad.y -= static_cast<float>(area_.y);
        draw(command);
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    list_.insert(list_.end(), list.begin() + static_cast<std::ptrdiff_t>(list_.size()),
                 list.begin() + static_cast<std::ptrdiff_t>(count));
}

void SdlLayer::CopyOut() const { CopyOut({0, 0, width_, height_}); }

void SdlLayer::CopyOut(const PixelBox& part) const {
    if (below_ != nullptr) {
        // The layer below shows above, beneath, left and right of this one's area.
        const PixelBox& a = area_;
        below_->CopyPart(Intersect({0, 0, width_, a.y}, part), 0, 0);
        below_->CopyPart(Intersect({0, a.y + a.h, width_, height_ - a.y - a.h}, part), 0, 0);
        below_->CopyPart(Intersect({0, a.y, a.x, a.h}, part), 0, 0);
        below_->CopyPart(Intersect({a.x + a.w, a.y, width_ - a.x - a.w, a.h}, part), 0, 0);
    }
    CopyPart(Intersect(area_, part), 0, 0);
}

void SdlLayer::Changed() {
    static std::uint64_t last = 0;  // one count for all layers: no two share a version
    version_ = ++last;
}

// Copies a part of the output that the layer covers onto the current target, whose top left
// pixel shows the output's pixel (originX, originY).
void SdlLayer::CopyPart(const PixelBox& part, int originX, int originY) const {
    if (Empty(part)) {
        return;
    }
    const SDL_Rect source{part.x - area_.x, part.y - area_.y, part.w, part.h};
    const SDL_Rect destination{part.x - originX, part.y - originY, part.w, part.h};
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, texture_, &source, &destination);
}

}  // namespace engine
