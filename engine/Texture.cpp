#include "engine/Texture.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <optional>

#include "engine/Debug.h"
#include "engine/ImageDecoder.h"

namespace engine {

namespace {
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

SDL_Surface* AsSurface(void* surface) { return static_cast<SDL_Surface*>(surface); }
}  // namespace

Texture::Texture(void* surface, int width, int height)
    : surface_(surface), width_(width), height_(height), id_(NextTextureId()) {}

Texture::~Texture() { SDL_FreeSurface(AsSurface(surface_)); }

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string* error) {
    std::string message;
    const std::optional<DecodedImage> image = DecodeImageFile(file, &message);
    if (!image) {
        Debug::LogError(message);
        if (error != nullptr) {
            *error = message;
        }
        return nullptr;
    }
    return FromPixels(image->width, image->height, image->rgba);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::vector<std::uint8_t>& rgba) {
    const auto rowBytes = static_cast<std::size_t>(width) * 4U;
    if (width <= 0 || height <= 0 || rgba.size() < rowBytes * static_cast<std::size_t>(height)) {
        Debug::LogError("Texture::FromPixels was given " + std::to_string(rgba.size()) + " bytes for " +
                        std::to_string(width) + " x " + std::to_string(height) + " pixels");
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        Debug::LogError(std::string("cannot create a texture: ") + SDL_GetError());
        return nullptr;
    }
    for (int row = 0; row < height; ++row) {
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(row) * surface->pitch,
                    rgba.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    }
    return std::shared_ptr<Texture>(new Texture(surface, width, height));
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color::Clear();
    }
    const SDL_Surface* surface = AsSurface(surface_);
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface->pitch + static_cast<std::ptrdiff_t>(x) * 4;
    return {static_cast<float>(p[0]) / 255.0F, static_cast<float>(p[1]) / 255.0F, static_cast<float>(p[2]) / 255.0F,
            static_cast<float>(p[3]) / 255.0F};
}

}  // namespace engine
