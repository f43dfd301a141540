// A sprite atlas over a real texture: refused with a message, or every sprite, and its border,
// lies inside it.
#include <filesystem>
#include <string>

#include "engine/SpriteSheet.h"
#include "engine/Texture.h"
#include "fuzz/FuzzInput.h"

// Reads the input as atlas text and turns each broken promise of the loader into a failed Require.
// A null sheet must come with an error text; a sheet that loads has its sprites measured one by
// one, each against its own texture.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = std::filesystem::path(BP_FUZZ_DATA_DIR) / "engine" / "sprites";
    std::string error;
    const auto sheet = engine::SpriteSheet::FromAtlasText("Fuzz", fuzz::AsText(data, size), folder, &error);
    fuzz::Require(sheet != nullptr || !error.empty());
    if (sheet) {
        for (const engine::SpritePtr& sprite : sheet->sprites()) {
            const engine::PixelRect rect = sprite->region();
            fuzz::Require(rect.w > 0 && rect.h > 0 && rect.x >= 0 && rect.y >= 0 &&
                          rect.x + rect.w <= sprite->texture()->width() &&
                          rect.y + rect.h <= sprite->texture()->height());
            const engine::PixelBorder border = sprite->border();
            // Opposite borders are tested as a sum because each may fit alone: with rect.w 10,
            // left 6 and right 5 both fit, but together take 11 and fail.
            fuzz::Require(border.left >= 0 && border.right >= 0 && border.top >= 0 && border.bottom >= 0 &&
                          border.left + border.right <= rect.w && border.top + border.bottom <= rect.h);
        }
    }
    return 0;
}
