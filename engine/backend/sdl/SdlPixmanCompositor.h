// Draws particle quads (glows, shards, dust) with pixman straight onto the surface that SDL's
// software renderer draws a window's frame into, between SDL's own draws: SDL's queue is
// flushed first, so the order of draws stays exactly as listed. SDL's blitter scales and
// fades a soft sprite at five to six times pixman's cost a pixel; a line clear swells fifteen
// glows at once. A popup's swelling light comes here too (see Takes). Other sprites and texts
// stay SDL's: read from a streaming texture, premultiplied (each copy kept) and composited
// here, a line clear's frames were timed at no less.
//
// The surface is the window's own (SDL_GetWindowSurface), the one SDL's software renderer
// keeps for the window it was made on; so the renderer stays SDL's window renderer as the back
// end makes it, and resizing, presenting and reading back stay SDL's. Whenever that does not
// hold (an accelerated renderer, a frame going into a target texture such as a cached layer,
// a renderer on a surface of its own, a pixel layout pixman does not take, a picture without
// a premultiplied copy) the quad is left to SDL.
//
// Placement is SDL's: the destination box cut to whole pixels as SDL cuts it, turned about the
// same point, flipped within the box before the turn, inside the painter's clip box. Colour
// modulation comes from a tinted premultiplied copy, alpha modulation from a solid mask:
// straight-alpha blending is premultiplied OVER. Sampling is nearest where the command asks
// for it (as SDL's path does for particles) and bilinear otherwise. A turned quad sampled
// nearest (a tumbling shard) is blended by NearestTurnedBlend, to the same pixels: pixman's
// general path costs several times as much for a quad that small.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

#include "engine/backend/sdl/SdlDrawCommand.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_Surface;
union pixman_image;

namespace engine {

class SdlPremultipliedSprites;
class Texture;

class SdlPixmanCompositor {
public:
    // Whether this build composites at all (pixman was found).
    static bool Built();

    explicit SdlPixmanCompositor(SDL_Renderer* renderer);
    ~SdlPixmanCompositor();
    SdlPixmanCompositor(const SdlPixmanCompositor&) = delete;
    SdlPixmanCompositor& operator=(const SdlPixmanCompositor&) = delete;

    // For the frame about to be drawn inside the clip box: whether quads can go onto the
    // window surface now.
    bool Begin(const SDL_Rect& clip);
    // A particle keeps its picture's premultiplied copy; called before the picture's first
    // upload lets the pixels go.
    void BeforeUpload(const DrawCommand& command);
    // Takes the premultiplied copy of a sheet (decoding it if need be); false when it cannot.
    bool KeepSheet(const std::shared_ptr<Texture>& texture);
    // Whether the command is the compositor's to draw and its copy is kept (taken now if need
    // be): its picture need not be on the renderer while the compositor can draw.
    bool Keeps(const DrawCommand& command);
    // Composites the command over what is drawn so far; false when it is SDL's to draw. Any
    // command of a sheet whose copy is kept is drawn here: the sheet may not be uploaded.
    bool Draw(const DrawCommand& command);
    // See SdlPremultipliedSprites::DropExpired.
    void DropExpired(const std::function<bool(const Texture&)>& kept);
    std::size_t cachedBytes() const;

    // Which commands go through here: particles, and a popup's art while it swells or turns
    // (the chest's rays and burst of light). SDL's blitter scales such a picture into a copy
    // as large as its draw, every frame, a megabyte or two at a popup's size; the compositor
    // keeps one premultiplied copy of the sheet while the popup shows instead.
    static bool Takes(const DrawCommand& command);

private:
    // What Draw composites: what Takes says, and any draw of a sheet whose copy is kept.
    bool Draws(const DrawCommand& command) const;
    pixman_image* Mask(std::uint8_t alpha);
    pixman_image* SourceFor(const DrawCommand& command);

    SDL_Renderer* renderer_;
    std::unique_ptr<SdlPremultipliedSprites> sprites_;
    SDL_Surface* surface_ = nullptr;  // the window surface that output_ shows
    void* pixels_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    std::uint32_t format_ = 0;
    pixman_image* output_ = nullptr;
    PixelBox clip_;
    std::array<pixman_image*, 256> masks_{};
    // Textures asked to decode again for their copy, whose pixels go once it is taken.
    std::unordered_set<std::uint64_t> decodingAgain_;  // by Texture::id
};

}  // namespace engine
