#include "engine/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/ImageDecoder.h"

namespace engine {

namespace {

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

bool ImageFile::SaveAsPng(std::span<const std::uint8_t> encoded, const std::filesystem::path& file,
                          std::string* error) {
    // The checked decoder: the bytes are whatever the caller was handed.
    std::string reason;
    std::optional<DecodedImage> image = DecodeImage(encoded, &reason);
    if (!image) {
        return Fail(error, "the bytes are not an image we read: " + reason);
    }
    const std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        image->rgba.data(), image->width, image->height, 32, image->width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        return Fail(error, SDL_GetError());
    }
    // Written beside the target and renamed into place, so no reader sees half a file.
    std::filesystem::path partial = file;
    partial += ".partial";
    std::error_code ignored;
    if (IMG_SavePNG(surface.get(), partial.c_str()) != 0) {
        std::filesystem::remove(partial, ignored);
        return Fail(error, "cannot write " + file.string() + ": " + IMG_GetError());
    }
    std::error_code moved;
    std::filesystem::rename(partial, file, moved);
    if (moved) {
        std::filesystem::remove(partial, ignored);
        return Fail(error, "cannot write " + file.string() + ": " + moved.message());
    }
    return true;
}

}  // namespace engine
