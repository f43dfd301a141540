/*
 * Decodes an image in memory with SDL_image and saves it as PNG in two steps, first to a
 * neighbouring ".partial" file and then by renaming that over the target. Either step failing
 * removes the partial file and reports the reason.
 */
#include "engine/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <system_error>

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
    if (encoded.empty()) {
        return Fail(error, "no image bytes");
    }
    // This limit also keeps the size within int for the cast below.
    if (encoded.size() > kMaxEncodedBytes) {
        return Fail(error, "the image is larger than " + std::to_string(kMaxEncodedBytes) + " bytes");
    }
    SDL_RWops* source = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    if (source == nullptr) {
        return Fail(error, SDL_GetError());
    }
    // The 1 makes SDL_image close the source itself, also when loading fails, so it must not be
    // freed here.
    const std::unique_ptr<SDL_Surface, SurfaceDeleter> image(IMG_Load_RW(source, 1));
    if (!image) {
        return Fail(error, std::string("the bytes are not an image: ") + IMG_GetError());
    }
    // Written beside the target and renamed into place, so no reader sees half a file.
    std::filesystem::path partial = file;
    partial += ".partial";
    if (IMG_SavePNG(image.get(), partial.c_str()) != 0) {
        // A separate code, so that a failed cleanup does not replace the reason for the failed
        // write.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return Fail(error, "cannot write " + file.string() + ": " + IMG_GetError());
    }
    std::error_code moved;
    std::filesystem::rename(partial, file, moved);
    if (moved) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return Fail(error, "cannot write " + file.string() + ": " + moved.message());
    }
    return true;
}

}  // namespace engine
