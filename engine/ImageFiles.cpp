/*
 * Joins the decoder to textures: bytes become pixels through DecodeImage and then a Texture, and a
 * texture's SDL surface is saved through SDL_image.
 */
#include "engine/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/ImageDecoder.h"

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
    std::optional<DecodedImage> image = DecodeImage(bytes, error);
    return image ? Texture::FromPixels(image->width, image->height, image->rgba) : nullptr;
}

bool ImageFiles::WritePNG(const Texture& texture, const std::filesystem::path& path, std::string* error) {
    auto* surface = static_cast<SDL_Surface*>(texture.nativeSurface());
    if (surface == nullptr) {
        return Fail(error, "no pixels to write");
    }
    // A failure here is not reported by itself: if the folder is really missing, the save below
    // fails and gives the reason.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        return Fail(error, "cannot write " + path.string() + ": " + IMG_GetError());
    }
    return true;
}

}  // namespace engine
