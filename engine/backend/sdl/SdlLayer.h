// A picture of a frame's leading draw commands, kept on the renderer so that later frames copy
// it instead of drawing those commands again. It knows the commands it holds, so it can tell
// whether a new frame still begins with them, and it can take more commands on top of what
// it holds, or start over from the background or from a copy of another layer.
//
// A layer drawn from the background covers the whole output. A layer over another one covers
// only the box its own commands can touch (a board's filled cells, not the whole screen): its
// texture starts as a copy of that part of the layer below, its commands are drawn into it
// moved by the box's origin, and copying it out copies the layer below around the box. The
// box may sit in a larger texture: one is made again only when the box outgrows it or would
// leave most of it unused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/Math.h"
#include "engine/backend/sdl/SdlDrawCommand.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_Texture;

namespace engine {

class SdlLayer {
public:
    using Drawer = std::function<void(const DrawCommand&)>;
    static constexpr int kShrinkAfterRebuilds = 3;

    explicit SdlLayer(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlLayer();
    SdlLayer(const SdlLayer&) = delete;
    SdlLayer& operator=(const SdlLayer&) = delete;

    std::size_t count() const { return list_.size(); }
    // The frame of this size on this background begins with every command the layer holds.
    bool Holds(const DrawList& list, Color background, int width, int height) const;
    // How many of the held commands the list still begins with.
    std::size_t SharedWith(const DrawList& list) const { return CommonPrefix(list_, list); }
    void Drop() {
        list_.clear();
        Changed();
    }
    // Drops the commands and lets the texture go too, when no layer of its size will follow.
    void Release();
    // The memory the layer's texture takes.
    std::size_t bytes() const;
    // Where the layer can differ from the one it was drawn over (all of the output for one
    // drawn from the background), while it holds any command.
    const PixelBox& area() const { return area_; }

    // Starts over with the background, or with what `below` holds when given, and draws the
    // list's commands from there up to `count`. False when no target texture can be made.
    // A layer over `below` must be dropped whenever `below` changes.
    bool Rebuild(const DrawList& list, std::size_t count, Color background, const SDL_Rect& clip, int width, int height,
                 const SdlLayer* below, const Drawer& draw);
    // Draws the list's commands from the held ones up to `count` over what the layer holds;
    // when they reach outside its area, it is drawn again from below over the larger one.
    bool Extend(const DrawList& list, std::size_t count, const SDL_Rect& clip, const Drawer& draw);
    // Copies the layer (and what the layer below shows around it) onto the current target,
    // replacing what is there; only inside `part` when given.
    void CopyOut() const;
    void CopyOut(const PixelBox& part) const;
    // Different after anything that changes what the layer shows, and never the same for two
    // layers: an output that showed a layer of this version still does.
    std::uint64_t version() const { return version_; }
    // The box of an output of this size that the list's commands from `first` up to `count`
    // can touch.
    static PixelBox ReachOf(const DrawList& list, std::size_t first, std::size_t count, int width, int height);

private:
    // Draws into the texture from here on, made again when the area needs it; `rebuilt` when
    // the layer starts over.
    bool Target(const PixelBox& area, bool rebuilt);
    std::uint32_t LayerFormat() const;
    void DrawRange(const DrawList& list, std::size_t count, const SDL_Rect& clip, const Drawer& draw);
    void CopyPart(const PixelBox& part, int originX, int originY) const;
    void Changed();

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    int sparseRebuilds_ = 0;  // running, with most of the texture unused
    PixelBox area_;
    const SdlLayer* below_ = nullptr;  // the layer this one was copied from, if any
    int width_ = 0;                    // of the output
    int height_ = 0;
    Color background_;
    DrawList list_;  // what the layer holds
    std::uint64_t version_ = 0;
};

}  // namespace engine
