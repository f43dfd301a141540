// Draws a Scene onto an SDL_Renderer, used by both back ends: the camera's background on the
// letterboxed game view, world sprites, particles and world text by drawing order (equal
// orders in creation order), then every root canvas's UI in hierarchy order, then dark bars
// outside the game view. Textures are uploaded once per engine Texture (keyed by its id)
// and rendered text is kept per label until it changes, so a steady frame allocates
// nothing. Also reads the drawn frame back for screen captures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/TextLabel.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct _TTF_Font;

namespace engine {

class Canvas;
class Component;
class GameObject;
class ParticleSystem;
class Scene;
class Sprite;
class SpriteRenderer;
class TextLabel;
class Texture;
class UIImage;
class UIText;

class SdlSceneRenderer {
public:
    // Colour of the bars beside or above the game view on screens that are not 9:16.
    static constexpr Color kLetterboxColor{0.0F, 0.0F, 0.0F, 1.0F};

    explicit SdlSceneRenderer(SDL_Renderer* renderer);
    ~SdlSceneRenderer();
    SdlSceneRenderer(const SdlSceneRenderer&) = delete;
    SdlSceneRenderer& operator=(const SdlSceneRenderer&) = delete;

    // Draws the scene over the renderer's whole output; does not present.
    void Draw(const Scene& scene);

    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
    // The frame drawn so far, read back before it is presented (null with *error on failure).
    SurfacePtr ReadFrame(std::string* error) const;
    // PNG, or JPEG (quality 90) when the name ends in .jpg or .jpeg.
    static bool SaveImage(SDL_Surface* frame, const std::filesystem::path& path, std::string* error);

    // Cache sizes, for tests and the benchmark.
    std::size_t cachedTextureCount() const { return textures_.size(); }
    std::size_t cachedTextCount() const { return texts_.size(); }
    std::size_t preparedSpriteCount() const { return prepared_.size(); }

private:
    enum class Kind : std::uint8_t { None, Camera, Canvas, Sprite, Label, Particles, Image, Text };
    struct WorldItem {
        int order;
        std::uint32_t sequence;  // creation order, to keep equal orders stable
        Kind kind;
        const Component* component;
    };
    struct UploadedTexture {
        SDL_Texture* texture = nullptr;
        std::weak_ptr<const Texture> source;
        std::uint64_t id = 0;  // Texture::id of the source
        bool opaque = false;   // drawn without blending when the tint is opaque too
    };
    // The software renderer scales and turns a sprite into fresh surfaces on every draw. A
    // sprite that keeps its size and angle from one frame to the next is drawn once into a
    // texture of its own and then blitted plainly.
    struct PreparedKey {
        std::uint64_t texture = 0;
        int sx = 0, sy = 0, sw = 0, sh = 0;  // source region
        int width = 0, height = 0;           // drawn size
        float pivotX = 0.0F, pivotY = 0.0F;
        float angle = 0.0F;
        bool flipX = false, flipY = false;
        bool operator==(const PreparedKey&) const = default;
    };
    // Particles change size as they age but share a handful of sizes at any time; their
    // scaled pictures are kept by size (software only).
    struct SizedKey {
        std::uint64_t texture = 0;
        int sx = 0, sy = 0, sw = 0, sh = 0;
        int width = 0, height = 0;
        bool operator==(const SizedKey&) const = default;
    };
    struct SizedKeyHash {
        std::size_t operator()(const SizedKey& k) const;
    };
    struct Sized {
        UploadedTexture result;
        std::uint64_t lastUsed = 0;
    };
    struct Prepared {
        PreparedKey key;
        UploadedTexture result;  // empty until the key has held for two frames
        float width = 0.0F, height = 0.0F;
        float pivotX = 0.0F, pivotY = 0.0F;  // where the turning point lies in the result
        std::uint64_t lastUsed = 0;
    };
    struct TextKey {
        std::string text;
        int pixelSize = 0;
        int wrapWidth = 0;
        int outline = 0;  // pixels; 0 without an outline
        bool bold = true;
        int align = 0;
        std::uint32_t rgb = 0;          // colours are baked in, as an untinted blit is much
        std::uint32_t outlineRgba = 0;  // cheaper in software; the text's alpha stays a tint
    };
    struct TextRequest {
        const std::string& text;
        float pixelSize;
        int wrapWidth;  // 0: break at newlines only
        bool bold;
        TextAlign align;
        Color color;
        Color outlineColor;  // drawn when its alpha is above 0
    };
    struct RenderedText {
        TextKey key;
        UploadedTexture fill;  // with its outline round it, key.outline pixels wider each side
        int width = 0;         // of the text without the outline
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    // Where and how one texture region lands on screen (SDL pixels, y down).
    struct Quad {
        float x, y, w, h;      // destination box
        float pivotX, pivotY;  // turning point inside the box
        float angle = 0.0F;    // degrees clockwise, as SDL counts
        bool flipX = false;
        bool flipY = false;
    };

    Kind KindOf(const Component& component);
    // One walk over the scene: the camera, the world drawables and the root canvases.
    const Camera* CollectScene(const Scene& scene);
    void DrawWorld();
    void DrawUI();
    void DrawCanvasTree(const GameObject& object);
    void DrawBars();

    void DrawSpriteRenderer(const SpriteRenderer& renderer);
    void DrawParticles(const ParticleSystem& system);
    void DrawLabel(const TextLabel& label);
    void DrawImage(const UIImage& image);
    void DrawUIText(const UIText& text);
    void DrawText(const RenderedText& text, Vector2 anchor, float anchorX, float angle, Color color);

    // Draws a region of the texture (the whole texture when region is null); skipped when
    // it lies wholly outside the game view or is fully transparent. An owner that draws the
    // same way every frame may have its scaled or turned picture kept (software only).
    void DrawRegion(const UploadedTexture& texture, const SDL_Rect* region, const Quad& quad, Color tint,
                    const void* owner = nullptr);
    void Blit(const UploadedTexture& texture, const SDL_Rect* region, const Quad& quad, Color tint);
    void FillRect(const Quad& quad, Color color);
    // The kept picture for this draw; null when it must be drawn directly this frame.
    const Prepared* PreparedFor(const void* owner, const UploadedTexture& texture, const SDL_Rect* region,
                                const Quad& quad);
    const UploadedTexture* SizedFor(const UploadedTexture& texture, const SDL_Rect& region, int width, int height);
    // A texture of the given size holding the region stretched to fill it, or turned as the
    // quad says; null when no target texture can be made.
    SDL_Texture* DrawIntoTexture(const UploadedTexture& texture, const SDL_Rect& region, const Quad& placement,
                                 int width, int height);
    const UploadedTexture* Upload(const std::shared_ptr<Texture>& texture);
    const RenderedText* TextFor(const void* owner, const TextRequest& request);
    _TTF_Font* FontFor(bool bold, int pixelSize, int outline);
    void CloseLeastUsedFont();
    void DropStaleEntries();

    Vector2 WorldToSdl(Vector3 world) const;
    Vector2 ReferenceToSdl(Vector2 reference) const;

    SDL_Renderer* renderer_;
    bool ttfReady_ = false;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    ViewRect view_;
    float worldPixelsPerUnit_ = 0.0F;
    Vector3 eye_;
    std::uint64_t frame_ = 0;

    UploadedTexture white_;    // plain rectangles: images without a sprite
    UploadedTexture softDot_;  // particles without a sprite
    std::unordered_map<std::uint64_t, UploadedTexture> textures_;
    std::unordered_map<const void*, RenderedText> texts_;
    std::unordered_map<const void*, Prepared> prepared_;
    std::unordered_map<SizedKey, Sized, SizedKeyHash> sized_;
    bool software_ = false;
    struct OpenFont {
        _TTF_Font* font = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::vector<std::uint8_t> regularFontFile_;  // the fonts open from these bytes
    std::vector<std::uint8_t> boldFontFile_;
    bool regularFontMissing_ = false;
    bool boldFontMissing_ = false;
    std::map<std::tuple<bool, int, int>, OpenFont> fonts_;  // by bold, pixel size and outline
    std::unordered_map<std::type_index, Kind> kinds_;
    std::vector<WorldItem> world_;
    std::vector<Canvas*> canvases_;
};

}  // namespace engine
