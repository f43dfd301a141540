// An image in memory (RGBA), loaded from a PNG/JPEG or made from pixels. Back ends upload
// it to their renderer on first draw; the SDL surface stays inside engine sources. A
// texture loaded from a file may let go of its pixels once uploaded and reads the file
// again if they are ever needed.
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
    // Whether every pixel of the whole picture, or of a region of it (rows from the top),
    // is fully opaque: such pictures are drawn without blending.
    bool opaque() const { return opaque_; }
    bool RegionOpaque(int x, int y, int w, int h) const;
    // The SDL_Surface behind it, for engine sources only; null when it cannot be read again.
    void* nativeSurface() const;
    // Frees the pixels in memory when the file can give them back.
    void ReleasePixels();
    bool holdsPixels() const { return surface_ != nullptr; }

private:
    Texture(void* surface, int width, int height, std::filesystem::path file);
    mutable void* surface_;
    int width_;
    int height_;
    std::uint64_t id_;
    bool opaque_ = false;
    std::filesystem::path file_;  // empty for a texture made from pixels
};

}  // namespace engine
