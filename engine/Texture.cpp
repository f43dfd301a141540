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

// One pixel layout for every texture, whatever the file held, and the one the renderers
// draw in: an upload is then a plain copy, with no converted copy of a whole sheet beside it.
constexpr Uint32 kLayout = SDL_PIXELFORMAT_ARGB8888;

std::uint32_t PixelAt(const SDL_Surface* surface, int x, int y) {
    std::uint32_t value = 0;
    std::memcpy(&value,
                static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                    static_cast<std::ptrdiff_t>(x) * 4,
                sizeof value);
    return value;
}

// RGBA rows (top first) into a surface in the one pixel layout every texture uses.
SDL_Surface* SurfaceFromPixels(int width, int height, const std::vector<std::uint8_t>& rgba, std::string* error) {
    const auto rowBytes = static_cast<std::size_t>(width) * 4U;
    if (width <= 0 || height <= 0 || rgba.size() < rowBytes * static_cast<std::size_t>(height)) {
        *error = "Texture::FromPixels was given " + std::to_string(rgba.size()) + " bytes for " +
                 std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return nullptr;
    }
    // Straight into the surface's layout: no second copy of a whole sheet on the way.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kLayout);
    if (surface == nullptr ||
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba.data(), static_cast<int>(rowBytes), kLayout,
                          surface->pixels, surface->pitch) != 0) {
        *error = std::string("cannot create a texture: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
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
    const std::uint32_t alpha = surface->format->Amask;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            if ((PixelAt(surface, column, row) & alpha) != alpha) {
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
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    SDL_GetRGBA(PixelAt(surface, x, y), surface->format, &r, &g, &b, &a);
    return {static_cast<float>(r) / 255.0F, static_cast<float>(g) / 255.0F, static_cast<float>(b) / 255.0F,
            static_cast<float>(a) / 255.0F};
}

}  // namespace engine
