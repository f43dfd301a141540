/*
 * Textures leave here set to alpha blending and linear scaling, made by SDL from a whole surface
 * or by stretching the surface into a locked texture. ReadFrame hands back an owned RGB24 surface,
 * which SaveImage can encode. Failure is a null or false result, and the two frame methods also
 * fill error when it is given.
 */
#include "engine/backend/sdl/SdlImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace engine {

namespace {
std::string Lowercase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

void SdlImageIO::SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

SDL_Texture* SdlImageIO::TextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    // ARGB is the layout of the frame itself: the software renderer's fast blitters only
    // serve a source laid out like the frame, and every GPU renderer takes it too.
    SDL_Surface* converted = nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        // A failed conversion is not fatal: the original surface goes on to SDL, which picks a
        // texture format for it.
        if (converted != nullptr) {
            surface = converted;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    // Null when nothing was converted, which SDL_FreeSurface ignores; the caller's surface is not
    // freed.
    SDL_FreeSurface(converted);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

SDL_Texture* SdlImageIO::ScaledTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height) {
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888 || width <= 0 || height <= 0) {
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) {
        return nullptr;
    }
    void* pixels = nullptr;
    int pitch = 0;
    bool scaled = false;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        // This surface only borrows the locked pixels, so freeing it leaves them in place. It goes
        // before the unlock, after which the pointer is no longer valid.
        SDL_Surface* target =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
        scaled = target != nullptr && SDL_SoftStretchLinear(surface, nullptr, target, nullptr) == 0;
        SDL_FreeSurface(target);
        SDL_UnlockTexture(texture);
    }
    if (!scaled) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

SdlImageIO::SurfacePtr SdlImageIO::ReadFrame(SDL_Renderer* renderer, std::string* error) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
    // The null test comes first because the read uses the frame's fields. The pitch is passed
    // since rows are padded to four bytes: 5 pixels take 15 bytes, but the pitch is 16.
    if (!frame || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, frame->pixels, frame->pitch) != 0) {
        if (error != nullptr) {
            *error = std::string("cannot read the frame: ") + SDL_GetError();
        }
        return nullptr;
    }
    return frame;
}

bool SdlImageIO::SaveImage(SDL_Surface* frame, const std::filesystem::path& path, std::string* error) {
    const std::string extension = Lowercase(path.extension().string());
    const bool jpeg = extension == ".jpg" || extension == ".jpeg";
    // Written aside and moved into place, so whoever waits for the file never reads half.
    std::filesystem::path partial = path;
    // The format was chosen from the real name above, as a.png is now a.png.part. Staying in the
    // same directory lets the rename replace an existing file in one step.
    partial += ".part";
    const int result = jpeg ? IMG_SaveJPG(frame, partial.c_str(), 90) : IMG_SavePNG(frame, partial.c_str());
    std::error_code moveError;
    if (result == 0) {
        std::filesystem::rename(partial, path, moveError);
    }
    if (result != 0 || moveError) {
        if (error != nullptr) {
            *error = "cannot write " + path.string() + ": " + (result != 0 ? IMG_GetError() : moveError.message());
        }
        // A separate code keeps a failed cleanup from throwing; the write has already been
        // reported as failed.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return true;
}

}  // namespace engine
