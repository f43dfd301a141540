#include "engine/backend/sdl/SdlTextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/backend/sdl/InkBox.h"
#include "engine/backend/sdl/SdlImageIO.h"

namespace engine {

namespace {
constexpr int kMaxFontSize = 1024;
constexpr std::size_t kMaxFontFileBytes = 32U * 1024U * 1024U;
constexpr float kOutlinePerEm = 0.06F;
// Rendered text is dropped after this many frames unused.
constexpr std::uint64_t kStaleAfterFrames = 120;
// What scores and floating points are made of; set glyph by glyph from an atlas.
constexpr std::string_view kAtlasCharacters = "0123456789+-";

SDL_Color Ink(std::uint32_t rgb, std::uint8_t alpha) {
    return {static_cast<Uint8>(rgb >> 16U), static_cast<Uint8>(rgb >> 8U), static_cast<Uint8>(rgb), alpha};
}

int TtfAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Center: break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

bool FromAtlasCharacters(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return kAtlasCharacters.find(c) != std::string_view::npos; });
}

// The box of a 32-bit surface's pixels that are not fully transparent; empty when none is.
SDL_Rect InkOf(SDL_Surface* surface) {
    SDL_LockSurface(surface);
    const PixelBox ink = InkBox::Of(static_cast<const std::uint32_t*>(surface->pixels), surface->w, surface->h,
                                    surface->pitch / 4, surface->format->Amask);
    SDL_UnlockSurface(surface);
    return {ink.x, ink.y, ink.w, ink.h};
}

// The fill laid onto its outline once, so a frame blits one picture, not two.
SDL_Surface* OntoOutline(SDL_Surface* fill, SDL_Surface* ring, int outline) {
    if (ring == nullptr) {
        return fill;
    }
    SDL_Rect at{outline, outline, fill->w, fill->h};
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(fill, nullptr, ring, &at);
    SDL_FreeSurface(fill);
    return ring;
}
}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) {
        Debug::LogError(std::string("text cannot be drawn: ") + TTF_GetError());
    }
}

SdlTextCache::~SdlTextCache() {
    for (auto& [owner, entry] : texts_) {
        SDL_DestroyTexture(entry.picture.texture);
    }
    for (auto& [style, atlas] : atlases_) {
        SDL_DestroyTexture(atlas.picture.texture);
    }
    for (auto& [key, open] : fonts_) {
        TTF_CloseFont(open.font);
    }
    if (ttfReady_) {
        TTF_Quit();
    }
}

_TTF_Font* SdlTextCache::FontFor(bool bold, int pixelSize, int outline, std::uint64_t frame) {
    const auto key = std::make_tuple(bold, pixelSize, outline);
    if (const auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame;
        return it->second.font;
    }
    std::optional<MappedFile>& bytes = bold ? boldFontFile_ : regularFontFile_;
    bool& missing = bold ? boldFontMissing_ : regularFontMissing_;
    const std::filesystem::path file = Application::fontPath() / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    if (!bytes) {
        // Mapped once: every size opens from memory, with no reads from the disk in a frame.
        std::string error;
        bytes = MappedFile::Open(file, kMaxFontFileBytes, &error);
        if (!bytes) {
            if (!missing) {
                Debug::LogError("cannot read font: " + error);
            }
            missing = true;
            return nullptr;
        }
    }
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, pixelSize);
    if (font == nullptr) {
        Debug::LogError("cannot open font " + file.string() + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    CloseLeastUsedFont();
    fonts_.emplace(key, OpenFont{font, frame});
    return font;
}

void SdlTextCache::CloseLeastUsedFont() {
    // Animated labels pass through many sizes; keep a bounded set of the recent ones (each
    // open size holds its glyph cache).
    if (fonts_.size() < kMaxOpenFonts) {
        return;
    }
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
}

const SdlTextCache::Text* SdlTextCache::TextFor(const void* owner, const Request& request, std::uint64_t frame) {
    if (!ttfReady_ || request.pixelSize < 1.0F) {
        return nullptr;
    }
    frame_ = frame;
    // Drawn at the whole pixel size nearest the asked one, never stretched: crisp, and the
    // software renderer's plain blit instead of a filtered one.
    const int size = std::min(kMaxFontSize, static_cast<int>(std::lround(request.pixelSize)));
    const bool outlined = request.outlineColor.a > 0.0F;
    Style style;
    style.pixelSize = size;
    style.outline = outlined ? std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * kOutlinePerEm))) : 0;
    style.bold = request.bold;
    style.rgb = PackRgb(request.color);
    style.outlineRgba = outlined ? PackRgb(request.outlineColor) << 8U | ChannelByte(request.outlineColor.a) : 0;
    const int align = TtfAlign(request.align);

    Entry& entry = texts_[owner];
    entry.lastUsed = frame;
    if (entry.style == style && entry.wrapWidth == request.wrapWidth && entry.align == align &&
        entry.text == request.text) {
        return entry.shown.pieces.empty() ? nullptr : &entry.shown;
    }
    // A text that changes at a size it has held for a while (a counting score) is set from an
    // atlas; one whose size changes as it grows or shrinks is rendered whole, or every size it
    // passes through would build and keep an atlas of its own.
    if (entry.style.pixelSize != style.pixelSize) {
        entry.sizeSince = frame;
    }
    const bool sizeHeld = entry.style.pixelSize == style.pixelSize && frame - entry.sizeSince >= kSteadySizeFrames;
    const bool fromAtlas = FromAtlasCharacters(request.text) && (sizeHeld || atlases_.contains(style));
    SDL_DestroyTexture(entry.picture.texture);
    entry.picture = {};
    entry.shown = {};
    entry.text = request.text;
    entry.style = style;
    entry.wrapWidth = request.wrapWidth;
    entry.align = align;
    const bool drawn = (fromAtlas && SetFromAtlas(entry)) || RenderWhole(entry, request);
    return drawn ? &entry.shown : nullptr;
}

bool SdlTextCache::RenderWhole(Entry& entry, const Request& request) {
    const Style& style = entry.style;
    TTF_Font* font = FontFor(style.bold, style.pixelSize, 0, frame_);
    if (font == nullptr) {
        return false;
    }
    // A line that fits needs no wrapping, and its picture is then only as wide as the text.
    int wrap = std::max(0, request.wrapWidth);
    int lineWidth = 0;
    if (wrap > 0 && request.text.find('\n') == std::string::npos &&
        TTF_SizeUTF8(font, request.text.c_str(), &lineWidth, nullptr) == 0 && lineWidth <= wrap) {
        wrap = 0;
    }
    auto render = [&](TTF_Font* face, SDL_Color ink) -> SDL_Surface* {
        if (face == nullptr) {
            return nullptr;
        }
        TTF_SetFontWrappedAlign(face, entry.align);
        return TTF_RenderUTF8_Blended_Wrapped(face, request.text.c_str(), ink, static_cast<Uint32>(wrap));
    };
    SDL_Surface* fill = render(font, Ink(style.rgb, 255));
    if (fill == nullptr) {
        return false;
    }
    entry.shown.width = fill->w;
    entry.shown.height = fill->h;
    entry.shown.outline = 0;
    SDL_Surface* picture = fill;
    if (style.outline > 0) {
        SDL_Surface* ring = render(FontFor(style.bold, style.pixelSize, style.outline, frame_),
                                   Ink(style.outlineRgba >> 8U, static_cast<std::uint8_t>(style.outlineRgba)));
        picture = OntoOutline(fill, ring, style.outline);
        entry.shown.outline = ring != nullptr ? style.outline : 0;
    }
    entry.picture.texture = SdlImageIO::TextureFromSurface(renderer_, picture);
    entry.picture.serial = SdlPicture::NextSerial();
    entry.picture.width = picture->w;
    entry.picture.height = picture->h;
    SDL_FreeSurface(picture);
    ++renderedTexts_;
    if (entry.picture.texture == nullptr) {
        return false;
    }
    entry.shown.pieces.push_back({&entry.picture, {}, 0, 0});
    return true;
}

bool SdlTextCache::SetFromAtlas(Entry& entry) {
    Atlas* atlas = AtlasFor(entry.style);
    if (atlas == nullptr) {
        return false;
    }
    int pen = 0;
    for (const char c : entry.text) {
        pen += atlas->glyphs[c].advance;
    }
    if (entry.wrapWidth > 0 && pen > entry.wrapWidth) {
        return false;  // would wrap: the whole-text picture breaks the line
    }
    entry.shown.width = pen;
    entry.shown.height = atlas->lineHeight;
    entry.shown.outline = entry.style.outline;
    pen = 0;
    for (const char c : entry.text) {
        const Glyph& glyph = atlas->glyphs[c];
        if (glyph.box.w > 0) {
            entry.shown.pieces.push_back({&atlas->picture, glyph.box, pen + glyph.x, glyph.y});
        }
        pen += glyph.advance;
    }
    return true;
}

SdlTextCache::Atlas* SdlTextCache::AtlasFor(const Style& style) {
    if (const auto it = atlases_.find(style); it != atlases_.end()) {
        return it->second.picture.texture != nullptr ? &it->second : nullptr;
    }
    Atlas& atlas = atlases_[style];
    if (!BuildAtlas(style, atlas)) {
        SDL_DestroyTexture(atlas.picture.texture);
        atlases_.erase(style);
        return nullptr;
    }
    return &atlas;
}

bool SdlTextCache::BuildAtlas(const Style& style, Atlas& atlas) {
    TTF_Font* font = FontFor(style.bold, style.pixelSize, 0, frame_);
    TTF_Font* ring = style.outline > 0 ? FontFor(style.bold, style.pixelSize, style.outline, frame_) : nullptr;
    if (font == nullptr || (style.outline > 0 && ring == nullptr)) {
        return false;
    }
    // Each glyph as its own one-letter text, fill on outline; only its ink is kept, side by
    // side in one row (a digit's cell is mostly empty above and below it).
    std::vector<SDL_Surface*> pictures;
    int width = 0;
    int height = 0;
    for (const char c : kAtlasCharacters) {
        const char text[2] = {c, '\0'};
        SDL_Surface* fill = TTF_RenderUTF8_Blended(font, text, Ink(style.rgb, 255));
        if (fill == nullptr) {
            break;
        }
        const int advance = fill->w;
        SDL_Surface* picture = fill;
        if (ring != nullptr) {
            picture =
                OntoOutline(fill,
                            TTF_RenderUTF8_Blended(
                                ring, text, Ink(style.outlineRgba >> 8U, static_cast<std::uint8_t>(style.outlineRgba))),
                            style.outline);
        }
        const SDL_Rect ink = InkOf(picture);
        atlas.glyphs[c] = {{width, 0, ink.w, ink.h}, ink.x, ink.y, advance};
        atlas.lineHeight = std::max(atlas.lineHeight, picture->h - 2 * style.outline);
        width += ink.w;
        height = std::max(height, ink.h);
        pictures.push_back(picture);
    }
    bool ok = pictures.size() == kAtlasCharacters.size();
    SDL_Surface* sheet =
        ok ? SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888)
           : nullptr;
    if (sheet != nullptr) {
        SDL_FillRect(sheet, nullptr, 0);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const Glyph& glyph = atlas.glyphs[kAtlasCharacters[i]];
            SDL_Rect ink{glyph.x, glyph.y, glyph.box.w, glyph.box.h};
            SDL_Rect at{glyph.box.x, 0, glyph.box.w, glyph.box.h};
            SDL_SetSurfaceBlendMode(pictures[i], SDL_BLENDMODE_NONE);
            SDL_BlitSurface(pictures[i], &ink, sheet, &at);
        }
        atlas.picture.texture = SdlImageIO::TextureFromSurface(renderer_, sheet);
        atlas.picture.serial = SdlPicture::NextSerial();
        atlas.picture.width = sheet->w;
        atlas.picture.height = sheet->h;
        SDL_FreeSurface(sheet);
    }
    for (SDL_Surface* picture : pictures) {
        SDL_FreeSurface(picture);
    }
    return ok && atlas.picture.texture != nullptr;
}

bool SdlTextCache::BuildAtlasAhead(std::uint64_t frame) {
    frame_ = frame;  // the fonts it opens were used now
    for (const auto& [owner, entry] : texts_) {
        if (entry.picture.texture != nullptr && FromAtlasCharacters(entry.text) && !atlases_.contains(entry.style)) {
            return AtlasFor(entry.style) != nullptr;
        }
    }
    return false;
}

bool SdlTextCache::DropStale(std::uint64_t frame) {
    std::size_t pictureBytes = 0;
    const auto drop = [&pictureBytes](const SdlPicture& picture) {
        pictureBytes += static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4U;
        SDL_DestroyTexture(picture.texture);
    };
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame - it->second.lastUsed > kStaleAfterFrames) {
            drop(it->second.picture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    // A font only makes pictures, and each open size holds its glyph and shaping caches (a
    // couple of hundred KB): once its texts stop changing it is closed. Opening one again
    // from the bytes in memory is quick.
    const std::size_t fontsOpen = fonts_.size();
    std::erase_if(fonts_, [frame](auto& open) {
        if (frame - open.second.lastUsed <= kStaleAfterFrames) {
            return false;
        }
        TTF_CloseFont(open.second.font);
        return true;
    });
    // An atlas lives as long as a text of its style is kept, whether set from it or waiting,
    // rendered whole, for its next change: with the last of them, gone above, it goes too.
    std::erase_if(atlases_, [this, &drop](auto& atlas) {
        const bool styleKept = std::any_of(texts_.begin(), texts_.end(),
                                           [&atlas](const auto& text) { return text.second.style == atlas.first; });
        if (!styleKept) {
            drop(atlas.second.picture);
        }
        return !styleKept;
    });
    return fonts_.size() < fontsOpen || pictureBytes >= kMuchFreedBytes;
}

}  // namespace engine
