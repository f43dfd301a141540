// Turns the scene's drawables into a frame's draw list: world sprites, particles and world
// text by drawing order (equal orders in creation order), then every root canvas's UI in
// hierarchy order. What lies wholly outside the game view or is fully transparent is left
// out, and so is a particle faded too far to be seen. Pictures come from the texture and
// text caches it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/backend/sdl/SdlDrawCommand.h"
#include "engine/backend/sdl/SdlTextCache.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class ParticleSystem;
class Scene;
class SdlTextureCache;
class Sprite;
class SpriteRenderer;
class TextLabel;
class UIImage;
class UIText;

class SdlSceneDrawer {
public:
    // A fading particle below this opacity changes the frame by a few shades at most, yet the
    // end of a glow's life is when it is largest and dearest to blend: it is left out.
    static constexpr float kFaintestParticleAlpha = 0.02F;
    static bool TooFaintToSee(Color tint);

    SdlSceneDrawer(SdlTextureCache& textures, SdlTextCache& texts, bool software);

    // The list for this frame over an output of the given size; the scene's camera (null
    // without one) is answered for its background colour.
    const Camera* List(const Scene& scene, int outputWidth, int outputHeight, std::uint64_t frame, DrawList& out);
    // Puts the pictures of the texts still in the list (after what a cover hides is gone)
    // in place of their placeholders; a text is rendered only here, when it is shown.
    void SetTexts(DrawList& list);
    ViewRect view() const { return view_; }

private:
    enum class Kind : std::uint8_t { Sprite, Label, Particles };
    struct PendingText {
        const void* owner;
        SdlTextCache::Request request;
        Vector2 anchor;
        float anchorX;
        float angle;
        float alpha;
        float drawScale = 1.0F;  // the picture drawn at this scale of its rendered size
    };
    struct WorldItem {
        int order;
        std::size_t sequence;  // creation order, to keep equal orders stable
        Kind kind;
        const Component* component;
    };

    void CollectWorld(const Scene& scene);
    void ListWorld();
    void DropRepeats(DrawList& list);
    void ListCanvasTree(const GameObject& object);
    void ListSprite(const SpriteRenderer& renderer);
    void ListParticles(const ParticleSystem& system);
    void ListLabel(const TextLabel& label);
    void ListImage(const UIImage& image);
    void ListUIText(const UIText& text);
    void ListText(const SdlTextCache::Text& text, Vector2 anchor, float anchorX, float angle, float alpha,
                  float drawScale = 1.0F);
    // The scale a label's text is rendered at: its own, unless it changed since the last frame.
    float RenderScale(const void* owner, float scale);
    void DeferText(const PendingText& text);
    // A rectangle of one colour, drawn without a picture.
    void AddFill(const Quad& quad, Color color);
    void AddPicture(const SdlPicture& picture, const PixelBox& region, const Quad& quad, Color tint, bool opaqueRegion,
                    const void* owner, bool nearest = false, const Sprite* sprite = nullptr, bool particle = false);
    bool Visible(const Quad& quad) const;
    // On the software renderer a sprite drawn whole over the whole game view, from a picture
    // larger than the view (a backdrop on a smaller screen), is uploaded at the size it is
    // drawn: each frame copies it rather than stretching it, a fade over it blends it without
    // a stretched copy of the whole screen, and it keeps fewer pixels. The region to draw.
    // `picture` is the texture's entry, whose size tells whether it is fitted now.
    PixelBox FitToView(const Sprite& sprite, const SdlPicture& picture, const Quad& quad, const PixelBox& region);

    Vector2 WorldToSdl(Vector3 world) const;
    Vector2 ReferenceToSdl(Vector2 reference) const;

    SdlTextureCache& textures_;
    SdlTextCache& texts_;
    bool software_;
    DrawList* out_ = nullptr;
    std::uint64_t frame_ = 0;
    int outputHeight_ = 0;
    ViewRect view_;
    float worldPixelsPerUnit_ = 0.0F;
    Vector3 eye_;
    std::vector<WorldItem> world_;
    std::vector<Canvas*> canvases_;
    std::vector<PendingText> pendingTexts_;                   // this frame's texts, by placeholder serial
    std::vector<std::pair<const void*, float>> labelScales_;  // this frame's and the last one's
    std::vector<std::pair<const void*, float>> lastLabelScales_;
    DrawList withTexts_;
    std::vector<std::size_t> repeats_;
};

}  // namespace engine
