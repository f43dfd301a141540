#include "engine/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

namespace engine {

namespace {
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}
}  // namespace

std::shared_ptr<Texture> ImageFiles::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) {
        Fail(error, "no image bytes");
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = source != nullptr ? IMG_Load_RW(source, 1) : nullptr;
    if (loaded == nullptr) {
        Fail(error, std::string("not an image: ") + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr || rgba->w > kMaxSide || rgba->h > kMaxSide) {
        SDL_FreeSurface(rgba);
        Fail(error, "the image is too large");
        return nullptr;
    }
    const auto rowBytes = static_cast<std::size_t>(rgba->w) * 4U;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(rgba->h));
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(row) * rowBytes,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(row) * rgba->pitch,
                    rowBytes);
    }
    const int width = rgba->w;
    const int height = rgba->h;
    SDL_FreeSurface(rgba);
    return Texture::FromPixels(width, height, pixels);
}

bool ImageFiles::WritePNG(const Texture& texture, const std::filesystem::path& path, std::string* error) {
    auto* surface = static_cast<SDL_Surface*>(texture.nativeSurface());
    if (surface == nullptr) {
        return Fail(error, "no pixels to write");
    }
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        return Fail(error, "cannot write " + path.string() + ": " + IMG_GetError());
    }
    return true;
}

}  // namespace engine
