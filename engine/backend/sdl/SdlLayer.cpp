#include "engine/backend/sdl/SdlLayer.h"

#include <SDL.h>

namespace engine {

// The layer is opaque and copied whole every frame: in the window's own format that copy is a
// plain one, not a conversion from ARGB pixel by pixel (about 0.4 ms a frame at 720 x 1280).
std::uint32_t SdlLayer::LayerFormat() const {
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    const Uint32 format = window != nullptr ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    const bool plain32 = format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(format) == 4 &&
                         !SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_ISPIXELFORMAT_FOURCC(format);
    return plain32 ? format : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

SdlLayer::~SdlLayer() { SDL_DestroyTexture(texture_); }

bool SdlLayer::Holds(const DrawList& list, Color background, int width, int height) const {
    const Color& b = background_;
    return !list_.empty() && texture_ != nullptr && width == width_ && height == height_ && b.r == background.r &&
           b.g == background.g && b.b == background.b && list.size() >= list_.size() &&
           CommonPrefix(list_, list) == list_.size();
}

bool SdlLayer::Target(int width, int height) {
    if (texture_ == nullptr || width != width_ || height != height_) {
        SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, LayerFormat(), SDL_TEXTUREACCESS_TARGET, width, height);
        width_ = width;
        height_ = height;
    }
    return texture_ != nullptr && SDL_SetRenderTarget(renderer_, texture_) == 0;
}

bool SdlLayer::Rebuild(const DrawList& list, std::size_t count, Color background, const SDL_Rect& clip, int width,
                       int height, const SdlLayer* below, const Drawer& draw) {
    list_.clear();
    if (!Target(width, height)) {
        return false;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    background_ = background;
    if (below != nullptr) {
        below->CopyOut();
        list_.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(below->count()));
    } else {
        SDL_SetRenderDrawColor(renderer_, ChannelByte(background.r), ChannelByte(background.g),
                               ChannelByte(background.b), 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    DrawRange(list, count, draw);
    return true;
}

bool SdlLayer::Extend(const DrawList& list, std::size_t count, const SDL_Rect& clip, const Drawer& draw) {
    if (!Target(width_, height_)) {
        list_.clear();
        return false;
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    DrawRange(list, count, draw);
    return true;
}

void SdlLayer::DrawRange(const DrawList& list, std::size_t count, const Drawer& draw) {
    for (std::size_t i = list_.size(); i < count; ++i) {
        draw(list[i]);
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    list_.insert(list_.end(), list.begin() + static_cast<std::ptrdiff_t>(list_.size()),
                 list.begin() + static_cast<std::ptrdiff_t>(count));
}

void SdlLayer::CopyOut() const {
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

}  // namespace engine
