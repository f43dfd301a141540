// PNG and JPEG bytes: refused with a message, or pixels that match the size given; decoded
// straight into a picture's own pixels in the other byte order, the same pixels with red and
// blue swapped.
#include <span>
#include <string>
#include <vector>

#include "engine/ImageDecoder.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    const auto image = engine::DecodeImage(bytes, &error);
    fuzz::Require(image.has_value() || !error.empty());
    if (image) {
        fuzz::Require(image->width > 0 && image->height > 0 &&
                      image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4U);
        std::vector<std::uint8_t> bgra(image->rgba.size());
        fuzz::Require(
            engine::DecodeImageInto(bytes, {image->width, image->height}, engine::PixelOrder::BGRA, bgra, &error));
        for (std::size_t i = 0; i < bgra.size(); i += 4) {
            fuzz::Require(bgra[i] == image->rgba[i + 2] && bgra[i + 1] == image->rgba[i + 1] &&
                          bgra[i + 2] == image->rgba[i] && bgra[i + 3] == image->rgba[i + 3]);
        }
        // A picture of another size is refused, never overrun.
        std::vector<std::uint8_t> small(4);
        fuzz::Require(image->width * image->height == 1 ||
                      !engine::DecodeImageInto(bytes, {1, 1}, engine::PixelOrder::RGBA, small, &error));
    }
    return 0;
}
