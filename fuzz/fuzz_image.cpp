// PNG and JPEG bytes: refused with a message, or pixels that match the size given.
#include <span>
#include <string>

#include "engine/ImageDecoder.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto image = engine::DecodeImage(std::span<const std::uint8_t>(data, size), &error);
    fuzz::Require(image.has_value() || !error.empty());
    if (image) {
        fuzz::Require(image->width > 0 && image->height > 0 &&
                      image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4U);
    }
    return 0;
}
