// Widths and line heights of text in the game's font (DejaVu Sans), for laying out and hit
// testing labels without drawing them. Sizes are in the same pixels as the size asked for.
// Without the font file (or without SDL_ttf) a plain estimate stands in, so layout code
// still answers sensibly in tools and tests. A few sizes stay open for measuring, each with
// its glyph caches; the renderer closes the ones no text asked of for a while.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

class TextMetrics {
public:
    TextMetrics() = delete;

    static float Width(std::string_view text, float pixelSize, bool bold);
    static float LineHeight(float pixelSize, bool bold);
    // Closes the fonts not measured with since the last call.
    static void CloseUnusedFonts();
    static std::size_t openFontCount();
};

}  // namespace engine
