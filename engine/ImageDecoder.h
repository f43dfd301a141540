// Turns PNG and JPEG bytes into RGBA pixels without trusting them: the images may come from
// the network, so every size is checked, a damaged file is refused with a message instead of
// hanging or crashing, and no decoder reads past the bytes it was given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct ImageSize {
    int width = 0;
    int height = 0;
    bool operator==(const ImageSize&) const = default;
};

// The byte order of a decoded pixel in memory.
enum class PixelOrder : std::uint8_t { RGBA, BGRA };

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // RGBA8888, top row first
};

// The largest image we decode: a side, and the pixel count (64 MB of RGBA).
inline constexpr int kMaxImageSide = 8192;
inline constexpr std::uint64_t kMaxImagePixels = 16ULL * 1024 * 1024;
// A file bigger than this is refused before it is read.
inline constexpr std::uintmax_t kMaxImageFileBytes = 64ULL * 1024 * 1024;

// Empty with a message in *error (when given) for a missing, oversized or damaged file.
std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& file, std::string* error);
// The format is told by the first bytes (PNG or JPEG signature).
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error);

// The bytes of an image file (only its first `firstBytes` when it is longer), refused with a
// message when it is missing or over the limit.
std::optional<std::vector<std::uint8_t>> ReadImageFile(const std::filesystem::path& file, std::string* error,
                                                       std::size_t firstBytes = SIZE_MAX);
// The size the header gives, within the limits, without decoding a pixel.
std::optional<ImageSize> ReadImageSize(std::span<const std::uint8_t> bytes, std::string* error);
// Decodes straight into the caller's pixels: `size` rows of width * 4 bytes (the pitch),
// top row first. False with a message when the image is damaged or not of that size.
bool DecodeImageInto(std::span<const std::uint8_t> bytes, ImageSize size, PixelOrder order,
                     std::span<std::uint8_t> pixels, std::string* error);

}  // namespace engine
