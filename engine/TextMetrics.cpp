/*
 * Measures text width and line height in pixels with SDL_ttf, falling back to fixed proportions of
 * the size when no font can be had. Both measurements round the size to a whole number, borrow a
 * font of that size from one shared cache, and scale the result back to the size asked for. The
 * cache opens fonts on demand and lets go of them when full or when the periodic cleanup finds
 * them idle. Nothing here takes a lock, so calls must not overlap across threads.
 */
#include "engine/TextMetrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/Application.h"

namespace engine {

namespace {

constexpr float kEstimatedAdvancePerEm = 0.6F;
constexpr float kEstimatedLinePerEm = 1.17F;
constexpr int kMaxMeasuredSize = 512;
constexpr std::size_t kMaxOpenFonts = 4;

// Fonts opened for measuring only, by bold and whole pixel size. TTF_Init is counted, so
// this keeps the library alive for itself whatever the renderer does with its own count.
class MeasuringFonts {
public:
    // The cache keeps ownership, and a later call may close the font, so use the pointer at once
    // and don't store it. Null sends the caller to its estimate; a failed open isn't remembered,
    // so the next call tries again.
    TTF_Font* Get(bool bold, int pixelSize) {
        if (!ready_) {
            return nullptr;
        }
        const auto key = std::make_pair(bold, pixelSize);
        if (const auto it = fonts_.find(key); it != fonts_.end()) {
            it->second.used = true;
            return it->second.font;
        }
        if (fonts_.size() >= kMaxOpenFonts) {
            // The map's order picks the one to go, not its last use: regular before bold, then the
            // smallest size.
            TTF_CloseFont(fonts_.begin()->second.font);
            fonts_.erase(fonts_.begin());
        }
        const auto file = Application::fontPath() / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        TTF_Font* font = TTF_OpenFont(file.string().c_str(), pixelSize);
        if (font != nullptr) {
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            fonts_.emplace(key, Open{font, true});
        }
        return font;
    }

    // A font is closed on the second call in a row without use between: the first only clears its
    // mark.
    void CloseUnused() {
        for (auto it = fonts_.begin(); it != fonts_.end();) {
            if (!it->second.used) {
                TTF_CloseFont(it->second.font);
                it = fonts_.erase(it);
            } else {
                it->second.used = false;
                ++it;
            }
        }
    }

    std::size_t openCount() const { return fonts_.size(); }

    static MeasuringFonts& Shared() {
        static MeasuringFonts fonts;
        return fonts;
    }

    ~MeasuringFonts() {
        for (const auto& [key, open] : fonts_) {
            TTF_CloseFont(open.font);
        }
        // Fonts must be closed before the library shuts down, and only a successful init is paired
        // with a quit.
        if (ready_) {
            TTF_Quit();
        }
    }
    MeasuringFonts(const MeasuringFonts&) = delete;
    MeasuringFonts& operator=(const MeasuringFonts&) = delete;

private:
    MeasuringFonts() : ready_(TTF_Init() == 0) {}

    struct Open {
        TTF_Font* font = nullptr;
        bool used = false;  // since the last look for unused ones
    };

    bool ready_;
    std::map<std::pair<bool, int>, Open> fonts_;
};

int WholeSize(float pixelSize) { return std::clamp(static_cast<int>(std::lround(pixelSize)), 1, kMaxMeasuredSize); }

// Code points, not bytes, for the estimate.
std::size_t CountCharacters(std::string_view text) {
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so a two-byte "é" counts once.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

}  // namespace

float TextMetrics::Width(std::string_view text, float pixelSize, bool bold) {
    if (text.empty() || pixelSize <= 0.0F) {
        return 0.0F;
    }
    const int size = WholeSize(pixelSize);
    if (TTF_Font* font = MeasuringFonts::Shared().Get(bold, size); font != nullptr) {
        int width = 0;
        // SDL_ttf needs a terminating zero, which a string_view doesn't promise.
        const std::string copy(text);
        if (TTF_SizeUTF8(font, copy.c_str(), &width, nullptr) == 0) {
            // For 12.4 the font is opened at 12, so a measured 60 becomes 62; 1024 is measured at
            // 512 and doubled.
            return static_cast<float>(width) * pixelSize / static_cast<float>(size);
        }
    }
    return static_cast<float>(CountCharacters(text)) * pixelSize * kEstimatedAdvancePerEm;
}

float TextMetrics::LineHeight(float pixelSize, bool bold) {
    if (pixelSize <= 0.0F) {
        return 0.0F;
    }
    const int size = WholeSize(pixelSize);
    if (TTF_Font* font = MeasuringFonts::Shared().Get(bold, size); font != nullptr) {
        return static_cast<float>(TTF_FontLineSkip(font)) * pixelSize / static_cast<float>(size);
    }
    return pixelSize * kEstimatedLinePerEm;
}

void TextMetrics::CloseUnusedFonts() { MeasuringFonts::Shared().CloseUnused(); }

std::size_t TextMetrics::openFontCount() { return MeasuringFonts::Shared().openCount(); }

}  // namespace engine
