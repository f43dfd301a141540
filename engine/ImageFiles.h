// Images in memory and on disk for downloads: a texture from the bytes of a PNG or JPEG
// (larger than kMaxSide on a side is refused), and a texture written out as PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/Texture.h"

namespace engine {

class ImageFiles {
public:
    static constexpr int kMaxSide = 4096;

    ImageFiles() = delete;
    // Null with the reason in *error when the bytes are not an image this engine reads.
    static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // Replaces any file at path. False with the reason in *error when it cannot be written.
    static bool WritePNG(const Texture& texture, const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace engine
