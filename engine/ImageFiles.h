// Images in memory and on disk for downloads: a texture from the bytes of a PNG or JPEG
// (through the safe decoder, with its size limits), and a texture written out as PNG.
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
    ImageFiles() = delete;
    // Null with the reason in *error when the bytes are not an image this engine reads.
    static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // Replaces any file at path. False with the reason in *error when it cannot be written.
    static bool WritePNG(const Texture& texture, const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace engine
