// Carries out a frame's draw list on an SDL renderer. On the software renderer, where every
// blended pixel costs CPU, two savings apply: a picture that keeps its size and angle is
// scaled or turned once into a picture of its own and then blitted plainly (one picture for
// every object drawing it at that size and angle: the cells showing one gem), and the
// unchanging bottom of the frame (background, board, cell backs: the leading commands
// that stayed equal for a few frames) is drawn once into a cached layer that each frame
// copies before drawing the rest. There are two layers: the base, which shrinks to the
// commands that stayed when something in it changed, and the top, a copy of the part of the
// base that the commands settled since can touch, with them drawn over it. Cells that come
// and go sit in the top, so a change among them costs a copy of the board's part of the
// base, not a redraw of the whole board; and the top takes the memory of that part only.
// A shade over the whole view (a card's dim) goes into the base with the card settled over
// it: a top for it would be a second copy of the whole screen. One with nothing settled over
// it (a popup whose art keeps moving) is not layered: the base beneath it stays as it was, so
// when it goes nothing is drawn again from the background. While a shade shows there is no
// top.
// Over a layer that did not change, a frame paints again only what changed since the last
// one (SdlDamage): the output keeps its pixels between frames.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/Math.h"
#include "engine/backend/sdl/SdlDamage.h"
#include "engine/backend/sdl/SdlDrawCommand.h"
#include "engine/backend/sdl/SdlLayer.h"
#include "engine/backend/sdl/SdlPixmanCompositor.h"

struct SDL_Renderer;
struct SDL_Rect;

namespace engine {

class SdlPainter {
public:
    // Leading commands worth a layer of their own, and frames they must stay unchanged.
    static constexpr std::size_t kMinLayerCommands = 8;
    static constexpr int kLayerAfterFrames = 3;
    // A new top over a quarter of the output or more (a piece landing across the board and
    // the tray) waits longer: such commands seldom hold for more than a few frames, and a
    // texture made for them costs fresh pages and a copy of that part of the base.
    static constexpr long long kBigTopShare = 4;
    static constexpr int kBigTopAfterFrames = 8;
    // Memory the kept pictures may take together; beyond it pictures are drawn directly.
    static constexpr std::size_t kMaxPreparedBytes = 4U << 20U;
    // No single kept picture beyond this: a full-screen background belongs in the layer.
    static constexpr std::size_t kMaxPreparedPictureBytes = kMaxPreparedBytes / 8U;

    SdlPainter(SDL_Renderer* renderer, bool software);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Uploads a command's picture when it is drawn without one (given back while a layer
    // held it); false when it cannot be drawn.
    using Uploader = std::function<bool(const DrawCommand&)>;
    void SetUploader(Uploader uploader) { uploader_ = std::move(uploader); }
    // How many leading commands of the list a kept layer would copy rather than draw; their
    // pictures need not be on the renderer unless the layer must be drawn again.
    std::size_t HeldCommands(const DrawList& list, Color background, int width, int height) const;

    // Draws the list inside the clip box over the background. Over a cached layer, only what
    // changed since the last frame painted is painted again, unless `whole` says the output
    // may not show that frame any more.
    void Paint(const DrawList& list, Color background, const SDL_Rect& clip, int outputWidth, int outputHeight,
               std::uint64_t frame, bool whole = false);
    // While the list shows a shade over the whole clip box (a card's dim), the top goes; the
    // frame that first shows one calls this before its new pictures come up. Answers where
    // the shade lies, or the list's size.
    std::size_t DropTopUnderShade(const DrawList& list, const SDL_Rect& clip, int width, int height);
    // Forgets kept pictures not drawn for a while, and the compositor's copies of pictures
    // `onRenderer` says are no longer uploaded.
    void DropStale(std::uint64_t frame, const std::function<bool(const Texture&)>& onRenderer = {});
    // Called before a command's picture is first uploaded, while its pixels are still there.
    void BeforeUpload(const DrawCommand& command);
    // Whether the command is drawn from the compositor's copy of its picture (taken now if
    // need be), so that the picture need not go to the renderer: the last frame went onto
    // the window through the compositor. Should SDL have to draw it after all (into a layer),
    // the picture is uploaded then.
    bool DrawsFromCopy(const DrawCommand& command);
    // For a sheet that particles will draw, readied before any of them is listed: takes the
    // compositor's copy, and answers whether that is all the sheet needs (see DrawsFromCopy).
    bool KeepParticleSheet(const std::shared_ptr<Texture>& texture);
    // Particles go through pixman onto a software window's surface (the default) or SDL.
    void SetCompositing(bool enabled) { compositing_ = enabled; }
    // While a screen changes (the splash fading over the board) no new layer is built: it
    // would be held beside both screens' pictures. Layers already built keep being used.
    void SetLayersMayGrow(bool may) { layersMayGrow_ = may; }
    std::size_t compositorBytes() const { return compositor_ ? compositor_->cachedBytes() : 0; }
    // Forgets the layer and the kept pictures: what render targets held is lost.
    void DropTargets();

    std::size_t preparedCount() const { return prepared_.size(); }
    std::size_t preparedBytes() const { return preparedBytes_; }
    std::size_t layerCommands() const { return std::max(base_.count(), top_.count()); }
    // What the layers' textures take on the renderer.
    std::size_t layerBytes() const { return base_.bytes() + top_.bytes(); }
    // Layers drawn from the background up, not from a copy of the base.
    std::uint64_t layerRedraws() const { return layerRedraws_; }
    // Frames that painted only what changed over their layer.
    std::uint64_t partialFrames() const { return partialFrames_; }

private:
    struct PreparedKey {
        std::uint64_t serial = 0;
        PixelBox source;
        int width = 0, height = 0;  // drawn size
        float pivotX = 0.0F, pivotY = 0.0F;
        float angle = 0.0F;
        bool flipX = false, flipY = false;
        bool operator==(const PreparedKey&) const = default;
    };
    struct PreparedKeyHash {
        std::size_t operator()(const PreparedKey& key) const;
    };
    // A picture made once and blitted by every owner whose draw matches its key: the board's
    // cells showing one gem at one size share a single copy.
    struct Prepared {
        SdlPicture result;
        float width = 0.0F, height = 0.0F;
        float pivotX = 0.0F, pivotY = 0.0F;  // where the turning point lies in the result
        std::size_t users = 0;               // owners drawing it
    };
    // What one owner drew last; its key must hold for two frames before it is prepared.
    struct OwnerDraw {
        PreparedKey key;
        std::uint64_t lastUsed = 0;
        bool user = false;  // counted among the users of the prepared picture of its key
    };

    void Run(const DrawCommand& command);
    // The last frame went onto the window through the compositor, and compositing is still on.
    bool CompositesOnWindow() const { return windowComposited_ && compositing_ && compositor_ != nullptr; }
    // The owner stops drawing its prepared picture, which goes when nobody else draws it.
    void LeavePrepared(OwnerDraw& owner);
    // The picture for the key, made now; null when memory is spent or no texture can be made.
    Prepared* MakePrepared(const DrawCommand& command, const SDL_Rect& source, const PreparedKey& key);
    void Blit(const SdlPicture& picture, const SDL_Rect* region, const Quad& quad, Color tint, bool opaque,
              bool nearest);
    void FillRect(const Quad& quad, Color color);
    // The kept picture for this draw; null when it must be drawn directly this frame.
    const Prepared* PreparedFor(const DrawCommand& command, const SDL_Rect& source);
    // The picture already kept for a draw like this one, if any; nothing is counted or made.
    const Prepared* KeptFor(const DrawCommand& command, const SDL_Rect& source) const;
    // Which kept picture a draw would take; none for a draw that is a plain blit already.
    static std::optional<PreparedKey> KeyFor(const DrawCommand& command, const SDL_Rect& source);
    // A texture of the given size holding the region placed as the quad says; null when no
    // target texture can be made.
    SDL_Texture* DrawIntoTexture(const SdlPicture& picture, const SDL_Rect& region, const Quad& placement, int width,
                                 int height);
    // Drops what no longer holds and builds what settled, before the frame is drawn.
    void KeepLayers(const DrawList& list, Color background, const SDL_Rect& clip, int width, int height);
    // Tells the layers apart: no two of them, nor two states of one, share it.
    std::uint64_t LayersStamp() const { return std::max(base_.version(), top_.version()); }
    // Whether a new top over the commands from the base up to runMin_ is big and still waits.
    bool BigTopWaits(const DrawList& list, int width, int height) const;
    // Where the list's first see-through fill over the whole clip box lies (a card's dim);
    // the list's size when it has none.
    static std::size_t ShadeAt(const DrawList& list, const SDL_Rect& clip, int width, int height);
    void RedrawBase(const DrawList& list, std::size_t count, Color background, const SDL_Rect& clip, int width,
                    int height, const SdlLayer::Drawer& draw);
    // Copies the layer and draws the rest of the list over it, only where the frame changed
    // when that holds.
    void PaintOverLayer(const SdlLayer& layer, const DrawList& list, const PixelBox& clip, int width, int height,
                        bool whole);

    SDL_Renderer* renderer_;
    bool software_;
    std::unique_ptr<SdlPixmanCompositor> compositor_;  // software renderer only
    bool compositing_ = true;
    bool layersMayGrow_ = true;
    bool compositorReady_ = false;   // for the window draws of the frame being painted
    bool windowComposited_ = false;  // the last frame painted could composite on the window
    Uploader uploader_;
    std::uint64_t frame_ = 0;
    bool buildingLayer_ = false;
    std::size_t preparedBytes_ = 0;
    std::unordered_map<const void*, OwnerDraw> owners_;
    std::unordered_map<PreparedKey, Prepared, PreparedKeyHash> prepared_;

    DrawList last_;           // the previous frame's list
    std::size_t runMin_ = 0;  // leading commands equal through the current run of frames
    int runFrames_ = 0;
    SdlLayer base_;
    SdlLayer top_;
    std::uint64_t layerRedraws_ = 0;
    SdlDamage damage_;  // what the output shows over the layer
    std::uint64_t partialFrames_ = 0;
};

}  // namespace engine
