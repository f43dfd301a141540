#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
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

// RGBA rows (top first) into a surface in the one pixel layout every texture uses, so that
// renderers and GetPixel can rely on it.
SDL_Surface* SurfaceFromPixels(int width, int height, const std::vector<std::uint8_t>& rgba, std::string* error) {
    const auto rowBytes = static_cast<std::size_t>(width) * 4U;
    if (width <= 0 || height <= 0 || rgba.size() < rowBytes * static_cast<std::size_t>(height)) {
        *error = "Texture::FromPixels was given " + std::to_string(rgba.size()) + " bytes for " +
                 std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        *error = std::string("cannot create a texture: ") + SDL_GetError();
        return nullptr;
    }
    for (int row = 0; row < height; ++row) {
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(row) * surface->pitch,
                    rgba.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    }
    return surface;
}

// The one place an image file is decoded, through the decoder that is safe on damaged files.
SDL_Surface* DecodeFile(const std::filesystem::path& file, std::string* error) {
    const std::optional<DecodedImage> image = DecodeImageFile(file, error);
    if (!image) {
        return nullptr;
    }
    return SurfaceFromPixels(image->width, image->height, image->rgba, error);
}

bool PixelsOpaque(const SDL_Surface* surface, int x, int y, int w, int h) {
    x = std::max(0, x);
    y = std::max(0, y);
    w = std::min(w, surface->w - x);
    h = std::min(h, surface->h - y);
    if (w <= 0 || h <= 0) {
        return false;
    }
    for (int row = y; row < y + h; ++row) {
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(row) * surface->pitch + static_cast<std::ptrdiff_t>(x) * 4;
        for (int i = 0; i < w; ++i) {
            if (p[i * 4 + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}
}  // namespace

Texture::Texture(void* surface, int width, int height, std::filesystem::path file)
    : surface_(surface), width_(width), height_(height), id_(NextTextureId()), file_(std::move(file)) {
    opaque_ = PixelsOpaque(AsSurface(surface_), 0, 0, width_, height_);
}

Texture::~Texture() { SDL_FreeSurface(AsSurface(surface_)); }

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string* error) {
    std::string message;
    SDL_Surface* rgba = DecodeFile(file, &message);
    if (rgba == nullptr) {
        Debug::LogError(message);
        if (error != nullptr) {
            *error = message;
        }
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(rgba, rgba->w, rgba->h, file));
}

void* Texture::nativeSurface() const {
    if (surface_ == nullptr && !file_.empty()) {
        std::string error;
        SDL_Surface* again = DecodeFile(file_, &error);
        if (again != nullptr && (again->w != width_ || again->h != height_)) {
            error = "image " + file_.string() + " changed on disk";
            SDL_FreeSurface(again);
            again = nullptr;
        }
        if (again == nullptr) {
            Debug::LogError(error);
        }
        surface_ = again;
    }
    return surface_;
}

void Texture::ReleasePixels() {
    if (!file_.empty()) {
        SDL_FreeSurface(AsSurface(surface_));
        surface_ = nullptr;
    }
}

bool Texture::RegionOpaque(int x, int y, int w, int h) const {
    const auto* surface = AsSurface(nativeSurface());
    return surface != nullptr && PixelsOpaque(surface, x, y, w, h);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string error;
    SDL_Surface* surface = SurfaceFromPixels(width, height, rgba, &error);
    if (surface == nullptr) {
        Debug::LogError(error);
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(surface, width, height, {}));
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color::Clear();
    }
    const auto* surface = AsSurface(nativeSurface());
    if (surface == nullptr) {
        return Color::Clear();
    }
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface->pitch + static_cast<std::ptrdiff_t>(x) * 4;
    return {static_cast<float>(p[0]) / 255.0F, static_cast<float>(p[1]) / 255.0F, static_cast<float>(p[2]) / 255.0F,
            static_cast<float>(p[3]) / 255.0F};
}

}  // namespace engine
