// A picture of a frame's leading draw commands, kept on the renderer so that later frames copy
// it instead of drawing those commands again. It knows the commands it holds, so it can tell
// whether a new frame still begins with them, and it can take more commands on top of what
// it holds, or start over from the background or from a copy of another layer.
#pragma once

#include <cstddef>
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

    explicit SdlLayer(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlLayer();
    SdlLayer(const SdlLayer&) = delete;
    SdlLayer& operator=(const SdlLayer&) = delete;

    std::size_t count() const { return list_.size(); }
    // The frame of this size on this background begins with every command the layer holds.
    bool Holds(const DrawList& list, Color background, int width, int height) const;
    // How many of the held commands the list still begins with.
    std::size_t SharedWith(const DrawList& list) const { return CommonPrefix(list_, list); }
    void Drop() { list_.clear(); }

    // Starts over with the background, or with what `below` holds when given, and draws the
    // list's commands from there up to `count`. False when no target texture can be made.
    bool Rebuild(const DrawList& list, std::size_t count, Color background, const SDL_Rect& clip, int width, int height,
                 const SdlLayer* below, const Drawer& draw);
    // Draws the list's commands from the held ones up to `count` over what the layer holds.
    bool Extend(const DrawList& list, std::size_t count, const SDL_Rect& clip, const Drawer& draw);
    // Copies the layer onto the current target, replacing what is there.
    void CopyOut() const;

private:
    bool Target(int width, int height);
    std::uint32_t LayerFormat() const;
    void DrawRange(const DrawList& list, std::size_t count, const Drawer& draw);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Color background_;
    DrawList list_;  // what the layer holds
};

}  // namespace engine
