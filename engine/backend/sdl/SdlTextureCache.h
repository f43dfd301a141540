// The renderer's copies of engine textures: each Texture is uploaded once, on its first
// draw, and dropped once the Texture itself is gone. Also holds the two built-in pictures:
// a white pixel for plain panels and a soft dot for particles without a sprite.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/backend/sdl/SdlDrawCommand.h"

struct SDL_Renderer;

namespace engine {

class Texture;

class SdlTextureCache {
public:
    static constexpr int kSoftDotSize = 32;

    // releasePixels: an uploaded texture that can read its file again lets go of its pixels
    // in memory (the window's renderer; an offscreen one that is rebuilt keeps them).
    SdlTextureCache(SDL_Renderer* renderer, bool releasePixels);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // Null when the texture cannot be uploaded (reported once).
    const SdlPicture* Upload(const std::shared_ptr<Texture>& texture);
    const SdlPicture& white() const { return white_; }
    const SdlPicture& softDot() const { return softDot_; }
    // Frees the uploads of textures that no longer exist.
    void DropExpired();
    std::size_t size() const { return uploads_.size(); }

private:
    struct Upload_ {
        SdlPicture picture;
        std::weak_ptr<const Texture> source;
    };

    SDL_Renderer* renderer_;
    bool releasePixels_;
    SdlPicture white_;
    SdlPicture softDot_;
    std::unordered_map<std::uint64_t, Upload_> uploads_;  // by Texture::id
};

}  // namespace engine
