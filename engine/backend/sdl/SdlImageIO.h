// Pictures in and out of SDL: engine pictures turned into renderer textures (in the frame's
// own pixel layout), the drawn frame read back, and frames written as PNG or JPEG.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlImageIO {
public:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

    // A blending, smoothly scaled texture holding the surface; null when SDL refuses.
    static SDL_Texture* TextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
    // The same, smoothly scaled to width x height once, so that it is then copied rather
    // than stretched: straight into the texture's own pixels, which only a software renderer
    // keeps in memory as they are. The surface is in the frame's layout; null when SDL refuses.
    static SDL_Texture* ScaledTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height);
    // The frame drawn so far, read back before it is presented (null with *error on failure).
    static SurfacePtr ReadFrame(SDL_Renderer* renderer, std::string* error);
    // PNG, or JPEG (quality 90) when the name ends in .jpg or .jpeg.
    static bool SaveImage(SDL_Surface* frame, const std::filesystem::path& path, std::string* error);
};

}  // namespace engine
