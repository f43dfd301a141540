// Text pictures for the scene renderer. A label's text is rendered once into a picture of
// its own and kept until it changes (with its outline baked round it, colours baked in, at
// the whole pixel size nearest the one asked). Text made only of digits and signs, the
// kind that counts up every frame, is set from a cached atlas of those glyphs instead, so
// a change costs no new picture; while such a text grows or shrinks it is rendered whole, so
// that no atlas is built and kept for every size it passes through. Fonts open from their
// files mapped once (only the glyphs read count in memory), a bounded number of sizes at a
// time, and close once no text of theirs changes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/MappedFile.h"
#include "engine/Math.h"
#include "engine/TextLabel.h"
#include "engine/backend/sdl/SdlDrawCommand.h"

struct SDL_Renderer;
struct _TTF_Font;

namespace engine {

class SdlTextCache {
public:
    static constexpr std::size_t kMaxOpenFonts = 4;
    // A text's size must hold this long before an atlas is built for it: a score counting up
    // on a card that scales in passes several sizes, each for a frame or two near the turn of
    // the animation, and an atlas for each would be kept for nothing.
    static constexpr std::uint64_t kSteadySizeFrames = 10;

    struct Request {
        const std::string& text;
        float pixelSize;
        int wrapWidth;  // 0: break at newlines only
        bool bold;
        TextAlign align;
        Color color;
        Color outlineColor;  // drawn when its alpha is above 0
    };
    // One piece of a text's picture: a region of a picture placed at an offset from the
    // top-left corner of the whole text (its outline included).
    struct Piece {
        const SdlPicture* picture = nullptr;
        PixelBox region;
        int x = 0;
        int y = 0;
    };
    struct Text {
        int width = 0;  // without the outline
        int height = 0;
        int outline = 0;  // pixels on every side
        std::vector<Piece> pieces;
    };

    explicit SdlTextCache(SDL_Renderer* renderer);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The text's picture for this owner (a label), made or reused; null when nothing can be
    // drawn. Valid until the next call for the same owner or the next DropStale.
    const Text* TextFor(const void* owner, const Request& request, std::uint64_t frame);
    // Forgets what was not drawn for a while and closes fonts not used for a while; true when
    // a font went or pictures of kMuchFreedBytes or more (a card's texts), whose heap pages
    // are then worth handing back.
    bool DropStale(std::uint64_t frame);
    static constexpr std::size_t kMuchFreedBytes = 256U * 1024U;
    // On a frame with time to spare: builds the glyph atlas that a digit text now shown whole
    // is set from once it changes, so a score's first count-up does not pay for it in the
    // middle of a move. Answers whether it built one.
    bool BuildAtlasAhead(std::uint64_t frame);

    std::size_t textCount() const { return texts_.size(); }
    std::size_t atlasCount() const { return atlases_.size(); }
    std::size_t openFontCount() const { return fonts_.size(); }
    // Pictures made for whole texts since the start: what a changing text costs.
    std::uint64_t renderedTexts() const { return renderedTexts_; }

private:
    struct Style {
        int pixelSize = 0;
        int outline = 0;  // pixels; 0 without an outline
        bool bold = true;
        std::uint32_t rgb = 0;          // colours are baked in, as an untinted blit is much
        std::uint32_t outlineRgba = 0;  // cheaper in software; the text's alpha stays a tint
        bool operator==(const Style&) const = default;
        bool operator<(const Style& o) const {
            return std::tie(pixelSize, outline, bold, rgb, outlineRgba) <
                   std::tie(o.pixelSize, o.outline, o.bold, o.rgb, o.outlineRgba);
        }
    };
    struct Entry {
        std::string text;
        Style style;
        int wrapWidth = 0;
        int align = 0;
        SdlPicture picture;  // whole-text picture; empty when set from an atlas
        Text shown;
        std::uint64_t lastUsed = 0;
        std::uint64_t sizeSince = 0;  // the frame its pixel size was last new
    };
    struct Glyph {
        PixelBox box;  // its ink in the atlas, outline included
        int x = 0;     // where that ink lies in the glyph's line-high cell
        int y = 0;
        int advance = 0;
    };
    struct Atlas {
        SdlPicture picture;
        std::unordered_map<char, Glyph> glyphs;
        int lineHeight = 0;
    };

    bool RenderWhole(Entry& entry, const Request& request);
    bool SetFromAtlas(Entry& entry);
    Atlas* AtlasFor(const Style& style);
    bool BuildAtlas(const Style& style, Atlas& atlas);
    _TTF_Font* FontFor(bool bold, int pixelSize, int outline, std::uint64_t frame);
    void CloseLeastUsedFont();

    SDL_Renderer* renderer_;
    bool ttfReady_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t renderedTexts_ = 0;
    struct OpenFont {
        _TTF_Font* font = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::optional<MappedFile> regularFontFile_;  // the fonts open from these bytes
    std::optional<MappedFile> boldFontFile_;
    bool regularFontMissing_ = false;
    bool boldFontMissing_ = false;
    std::map<std::tuple<bool, int, int>, OpenFont> fonts_;  // by bold, pixel size and outline
    std::unordered_map<const void*, Entry> texts_;
    std::map<Style, Atlas> atlases_;
};

}  // namespace engine
