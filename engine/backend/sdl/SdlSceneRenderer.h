// Draws a Scene onto an SDL_Renderer, used by both back ends: the camera's background on the
// letterboxed game view, the scene's draw list (SdlSceneDrawer) inside it, then dark bars
// outside it. A frame whose draw list equals the last one drawn is not drawn again unless
// a redraw was asked for (the window was exposed, resized or came back, or a capture
// wants the pixels): the caller then need not present it either. Textures are uploaded
// once per engine Texture, text is kept per label until it changes, so a steady frame
// allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/backend/sdl/SdlDrawCommand.h"
#include "engine/backend/sdl/SdlImageIO.h"

struct SDL_Renderer;

namespace engine {

class Scene;
class SdlPainter;
class SdlSceneDrawer;
class SdlTextCache;
class SdlTextureCache;

class SdlSceneRenderer {
public:
    // Colour of the bars beside or above the game view on screens that are not 9:16.
    static constexpr Color kLetterboxColor{0.0F, 0.0F, 0.0F, 1.0F};
    // A screen has settled this many frames (a second at the game's pace) after a cover
    // hid the game (the splash) or a big picture first came up (a new screen). Until then
    // no new cached layer is built; then the screen that went is given back; pictures are
    // readied ahead a second later. Sooner, all of them would sit in memory beside the
    // pictures of the screen that is going and of the one that is coming.
    static constexpr std::uint64_t kSettleFrames = 60;
    static constexpr std::uint64_t kReadyAheadFrames = 2 * kSettleFrames;

    // releasePixels: see SdlTextureCache.
    explicit SdlSceneRenderer(SDL_Renderer* renderer, bool releasePixels = false);
    ~SdlSceneRenderer();
    SdlSceneRenderer(const SdlSceneRenderer&) = delete;
    SdlSceneRenderer& operator=(const SdlSceneRenderer&) = delete;

    // Draws the scene over the renderer's whole output, unless it would draw exactly what
    // the last frame drew and no redraw was asked for; answers whether it drew. Does not
    // present.
    bool Draw(const Scene& scene);
    // The next Draw draws, whatever changed.
    void Invalidate() { invalid_ = true; }
    // The renderer lost what its target textures held (the cached layer, kept pictures), or
    // every texture with its device: they are made again as they are drawn.
    void TargetsLost();
    void DeviceLost();
    // Particles drawn by pixman on a software window (the default), or all by SDL.
    void SetCompositing(bool enabled);

    // The frame drawn so far, read back before it is presented (null with *error on failure).
    SdlImageIO::SurfacePtr ReadFrame(std::string* error) const;

    // Cache sizes, for tests and the benchmark.
    std::size_t cachedTextureCount() const;
    std::size_t uploadedTextureCount() const;  // the rest were never drawn or were given back
    std::size_t uploadedTextureBytes() const;
    std::size_t cachedTextCount() const;
    std::size_t preparedSpriteCount() const;
    std::size_t openFontCount() const;
    std::uint64_t renderedTexts() const;
    std::size_t textAtlasCount() const;
    std::size_t layerCommands() const;
    std::uint64_t layerRedraws() const;
    std::size_t compositorBytes() const;  // premultiplied copies kept for pixman
    std::uint64_t drawnFrames() const { return drawnFrames_; }

private:
    // Uploads the pictures of the sprites this frame shows (decoding them if need be),
    // except those the painter's cached layer holds.
    void UploadShown(std::size_t held);
    void UploadAhead(const Scene& scene);
    // Readies the pictures of the list's first `covered` commands, which a cover hides.
    void ReadyCovered(std::size_t covered);
    struct Settling {
        bool settled = false;     // new layers may be built
        bool readyAhead = false;  // pictures may be readied ahead
    };
    // Where the screen is in settling; gives back the screen that went and starts the small
    // sheets' decodes as it gets there.
    Settling Settle();
    // Frames since the last cover or new big picture (all of them when there was none).
    std::uint64_t SettledFor() const;
    // Tells the texture cache which pictures that go when only held the frame draws past
    // the held commands.
    void MarkDrawn(const DrawList& list, std::size_t held);
    void DrawBars();

    SDL_Renderer* renderer_;
    bool releasePixels_;
    std::unique_ptr<SdlTextureCache> textures_;
    std::unique_ptr<SdlTextCache> texts_;
    std::unique_ptr<SdlSceneDrawer> drawer_;
    std::unique_ptr<SdlPainter> painter_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    ViewRect view_;
    std::uint64_t frame_ = 0;
    std::uint64_t drawnFrames_ = 0;
    bool invalid_ = true;
    bool compositing_ = true;
    std::optional<std::uint64_t> lastUnsettled_;  // the last frame a cover hid the game
    bool smallSheetsAhead_ = false;
    bool settled_ = false;
    DrawList list_;
    DrawList drawn_;             // the list of the last frame drawn
    std::size_t drawnHeld_ = 0;  // its leading commands copied from a layer
    Color drawnBackground_;
};

}  // namespace engine
