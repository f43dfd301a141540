// Writing images that arrive as encoded bytes (a PNG or JPEG in memory, such as a screenshot
// read back from its file) to files of another format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

class ImageFile {
public:
    ImageFile() = delete;

    // Decodes the bytes (with ImageDecoder's limits) and writes them as a PNG file, which
    // appears whole or not at all. False, with the reason in *error, when the bytes are no
    // image we read or the file cannot be written.
    static bool SaveAsPng(std::span<const std::uint8_t> encoded, const std::filesystem::path& file,
                          std::string* error = nullptr);
};

}  // namespace engine
