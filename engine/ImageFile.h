// Writing images that arrive as encoded bytes (a PNG or JPEG in memory, such as a screenshot
// read back from its file) to files of another format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

class ImageFile {
public:
    ImageFile() = delete;

    static constexpr std::size_t kMaxEncodedBytes = 64 * 1024 * 1024;

    // Decodes the bytes and writes them as a PNG file, which appears whole or not at all.
    // False, with the reason in *error, when the bytes are no image or the file cannot be
    // written.
    static bool SaveAsPng(std::span<const std::uint8_t> encoded, const std::filesystem::path& file,
                          std::string* error = nullptr);
};

}  // namespace engine
