// Widths and line heights of text in the game's font (DejaVu Sans), for laying out and hit
// testing labels without drawing them. Sizes are in the same pixels as the size asked for.
// Without the font file (or without SDL_ttf) a plain estimate stands in, so layout code
// still answers sensibly in tools and tests.
#pragma once

#include <string_view>

namespace engine {

class TextMetrics {
public:
    TextMetrics() = delete;

    static float Width(std::string_view text, float pixelSize, bool bold);
    static float LineHeight(float pixelSize, bool bold);
};

}  // namespace engine
