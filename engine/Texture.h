// An image in memory (RGBA), loaded from a PNG/JPEG or made from pixels. Back ends upload
// it to their renderer on first draw; the SDL surface stays inside engine sources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Null with a message in *error when the file cannot be read.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // rgba: width * height * 4 bytes, rows from the top.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const std::vector<std::uint8_t>& rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }  // unique per texture, for renderer caches
    // The pixel at column x, row y counted from the top; clear outside the image.
    Color GetPixel(int x, int y) const;
    // The SDL_Surface behind it, for engine sources only.
    void* nativeSurface() const { return surface_; }

private:
    Texture(void* surface, int width, int height);
    void* surface_;
    int width_;
    int height_;
    std::uint64_t id_;
};

}  // namespace engine
