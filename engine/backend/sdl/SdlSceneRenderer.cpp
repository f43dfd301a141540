#include "engine/backend/sdl/SdlSceneRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace engine {

namespace {
// DejaVu Sans capitals stand 0.729 of the em tall; labels give their size as cap height.
constexpr float kCapHeightPerEm = 0.729F;
constexpr int kMaxFontSize = 1024;
constexpr float kOutlinePerEm = 0.06F;
// Rendered text and uploads of dead textures are dropped after this many frames unused.
constexpr std::uint64_t kStaleAfterFrames = 120;
constexpr std::uint64_t kSweepEveryFrames = 60;
constexpr int kSoftDotSize = 32;
constexpr std::size_t kMaxOpenFonts = 48;

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0F, 1.0F) * 255.0F + 0.5F);
}

std::uint32_t PackRgb(Color c) {
    return (static_cast<std::uint32_t>(ToByte(c.r)) << 16U) | (static_cast<std::uint32_t>(ToByte(c.g)) << 8U) |
           ToByte(c.b);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

SDL_Texture* TextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    // ARGB is the layout of the frame itself: the software renderer's fast blitters only
    // serve a source laid out like the frame, and every GPU renderer takes it too.
    SDL_Surface* converted = nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (converted != nullptr) {
            surface = converted;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(converted);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

bool IsOpaque(const SDL_Surface* surface) {
    if (surface->format->Amask == 0) {
        return true;
    }
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        return false;  // only our own textures are scanned; anything else blends
    }
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            if (row[x * 4 + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}

SDL_Surface* MakeSoftDot() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSoftDotSize, kSoftDotSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    const float radius = static_cast<float>(kSoftDotSize) * 0.5F;
    for (int y = 0; y < kSoftDotSize; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < kSoftDotSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5F - radius) / radius;
            const float dy = (static_cast<float>(y) + 0.5F - radius) / radius;
            const float falloff = std::clamp(1.0F - std::sqrt(dx * dx + dy * dy), 0.0F, 1.0F);
            row[x * 4 + 0] = 255;
            row[x * 4 + 1] = 255;
            row[x * 4 + 2] = 255;
            row[x * 4 + 3] = ToByte(std::min(1.0F, falloff * 2.0F));
        }
    }
    return surface;
}

SDL_Surface* MakeWhite() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    }
    return surface;
}

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

float SafeDivide(float a, float b) { return b == 0.0F ? 0.0F : a / b; }

bool ReadFile(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

// Scale and turn of a UI element relative to its canvas.
Vector3 ScaleOnCanvas(const Component& element, const Canvas* canvas) {
    const Vector3 scale = element.transform().lossyScale();
    if (canvas == nullptr) {
        return scale;
    }
    const Vector3 canvasScale = canvas->transform().lossyScale();
    return {SafeDivide(scale.x, canvasScale.x), SafeDivide(scale.y, canvasScale.y), 1.0F};
}

float TurnOnCanvas(const Component& element, const Canvas* canvas) {
    return element.transform().rotationZ() - (canvas != nullptr ? canvas->transform().rotationZ() : 0.0F);
}

float AlignFactor(TextAlign align) {
    switch (align) {
        case TextAlign::Left: return 0.0F;
        case TextAlign::Right: return 1.0F;
        case TextAlign::Center: break;
    }
    return 0.5F;
}

int TtfAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Center: break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}
}  // namespace

void SdlSceneRenderer::SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) {
        Debug::LogError(std::string("text cannot be drawn: ") + TTF_GetError());
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Surface* white = MakeWhite(); white != nullptr) {
        white_.texture = TextureFromSurface(renderer_, white);
        white_.opaque = true;
        SDL_FreeSurface(white);
    }
    if (SDL_Surface* dot = MakeSoftDot(); dot != nullptr) {
        softDot_.texture = TextureFromSurface(renderer_, dot);
        SDL_FreeSurface(dot);
    }
    world_.reserve(256);
}

SdlSceneRenderer::~SdlSceneRenderer() {
    for (auto& [id, uploaded] : textures_) {
        SDL_DestroyTexture(uploaded.texture);
    }
    for (auto& [owner, text] : texts_) {
        SDL_DestroyTexture(text.fill.texture);
    }
    for (auto& [owner, prepared] : prepared_) {
        SDL_DestroyTexture(prepared.result.texture);
    }
    for (auto& [key, sized] : sized_) {
        SDL_DestroyTexture(sized.result.texture);
    }
    for (auto& [key, open] : fonts_) {
        TTF_CloseFont(open.font);
    }
    fonts_.clear();
    SDL_DestroyTexture(white_.texture);
    SDL_DestroyTexture(softDot_.texture);
    if (ttfReady_) {
        TTF_Quit();
    }
}

void SdlSceneRenderer::Draw(const Scene& scene) {
    ++frame_;
    SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    view_ = Camera::GameView(outputWidth_, outputHeight_);
    const Camera* camera = CollectScene(scene);

    const Color background = camera != nullptr ? camera->backgroundColor : kLetterboxColor;
    SDL_SetRenderDrawColor(renderer_, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
    SDL_RenderClear(renderer_);

    // Nothing spills out of the game view; the bars go on last, outside it.
    const SDL_Rect viewPixels{static_cast<int>(std::lround(view_.x)),
                              static_cast<int>(std::lround(static_cast<float>(outputHeight_) - view_.y - view_.h)),
                              static_cast<int>(std::lround(view_.w)), static_cast<int>(std::lround(view_.h))};
    SDL_RenderSetClipRect(renderer_, &viewPixels);
    if (camera != nullptr) {
        worldPixelsPerUnit_ = camera->orthographicSize > 0.0F ? view_.h / (2.0F * camera->orthographicSize) : 0.0F;
        eye_ = camera->transform().position();
        DrawWorld();
    }
    DrawUI();
    SDL_RenderSetClipRect(renderer_, nullptr);
    DrawBars();

    if (frame_ % kSweepEveryFrames == 0) {
        DropStaleEntries();
    }
}

SdlSceneRenderer::Kind SdlSceneRenderer::KindOf(const Component& component) {
    const std::type_index type(typeid(component));
    if (const auto it = kinds_.find(type); it != kinds_.end()) {
        return it->second;
    }
    Kind kind = Kind::None;
    if (dynamic_cast<const SpriteRenderer*>(&component) != nullptr) {
        kind = Kind::Sprite;
    } else if (dynamic_cast<const TextLabel*>(&component) != nullptr) {
        kind = Kind::Label;
    } else if (dynamic_cast<const ParticleSystem*>(&component) != nullptr) {
        kind = Kind::Particles;
    } else if (dynamic_cast<const UIImage*>(&component) != nullptr) {
        kind = Kind::Image;
    } else if (dynamic_cast<const UIText*>(&component) != nullptr) {
        kind = Kind::Text;
    } else if (dynamic_cast<const Camera*>(&component) != nullptr) {
        kind = Kind::Camera;
    } else if (dynamic_cast<const Canvas*>(&component) != nullptr) {
        kind = Kind::Canvas;
    }
    kinds_.emplace(type, kind);
    return kind;
}

const Camera* SdlSceneRenderer::CollectScene(const Scene& scene) {
    world_.clear();
    canvases_.clear();
    const Camera* camera = nullptr;
    std::uint32_t sequence = 0;
    scene.ForEachComponent([&](Component& c) {
        const Kind kind = KindOf(c);
        if (kind == Kind::None || kind == Kind::Image || kind == Kind::Text || !c.isActiveAndEnabled()) {
            return;
        }
        switch (kind) {
            case Kind::Camera:
                if (camera == nullptr) {
                    camera = static_cast<const Camera*>(&c);
                }
                break;
            case Kind::Canvas:
                if (static_cast<Canvas&>(c).parentCanvas() == nullptr) {
                    canvases_.push_back(static_cast<Canvas*>(&c));
                }
                break;
            case Kind::Sprite:
                world_.push_back({static_cast<const SpriteRenderer&>(c).sortingOrder, sequence++, kind, &c});
                break;
            case Kind::Label:
                world_.push_back({static_cast<const TextLabel&>(c).sortingOrder, sequence++, kind, &c});
                break;
            case Kind::Particles:
                if (static_cast<const ParticleSystem&>(c).particleCount() > 0) {
                    world_.push_back({static_cast<const ParticleSystem&>(c).sortingOrder, sequence++, kind, &c});
                }
                break;
            case Kind::None:
            case Kind::Image:
            case Kind::Text: break;
        }
    });
    std::sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    // Few canvases, collected in creation order: an insertion sort keeps equals in order.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* moving = canvases_[i];
        std::size_t j = i;
        for (; j > 0 && canvases_[j - 1]->sortingOrder > moving->sortingOrder; --j) {
            canvases_[j] = canvases_[j - 1];
        }
        canvases_[j] = moving;
    }
    return camera;
}

Vector2 SdlSceneRenderer::WorldToSdl(Vector3 world) const {
    const float x = view_.x + view_.w * 0.5F + (world.x - eye_.x) * worldPixelsPerUnit_;
    const float y = view_.y + view_.h * 0.5F + (world.y - eye_.y) * worldPixelsPerUnit_;
    return {x, static_cast<float>(outputHeight_) - y};
}

Vector2 SdlSceneRenderer::ReferenceToSdl(Vector2 reference) const {
    const float scale = view_.h / Canvas::kReferenceHeight;
    return {view_.x + reference.x * scale, static_cast<float>(outputHeight_) - (view_.y + reference.y * scale)};
}

void SdlSceneRenderer::DrawWorld() {
    for (const WorldItem& item : world_) {
        switch (item.kind) {
            case Kind::Sprite: DrawSpriteRenderer(static_cast<const SpriteRenderer&>(*item.component)); break;
            case Kind::Label: DrawLabel(static_cast<const TextLabel&>(*item.component)); break;
            case Kind::Particles: DrawParticles(static_cast<const ParticleSystem&>(*item.component)); break;
            default: break;
        }
    }
}

void SdlSceneRenderer::DrawRegion(const UploadedTexture& texture, const SDL_Rect* region, const Quad& quad, Color tint,
                                  const void* owner) {
    if (texture.texture == nullptr || tint.a <= 0.0F || quad.w <= 0.0F || quad.h <= 0.0F) {
        return;
    }
    // Cull against the game view with a circle around the turning point that holds the box
    // however it is turned.
    const float reachX = std::max(quad.pivotX, quad.w - quad.pivotX);
    const float reachY = std::max(quad.pivotY, quad.h - quad.pivotY);
    const float reach = quad.angle == 0.0F ? 0.0F : std::sqrt(reachX * reachX + reachY * reachY);
    const float left = quad.angle == 0.0F ? quad.x : quad.x + quad.pivotX - reach;
    const float right = quad.angle == 0.0F ? quad.x + quad.w : quad.x + quad.pivotX + reach;
    const float top = quad.angle == 0.0F ? quad.y : quad.y + quad.pivotY - reach;
    const float bottom = quad.angle == 0.0F ? quad.y + quad.h : quad.y + quad.pivotY + reach;
    const float viewTop = static_cast<float>(outputHeight_) - view_.y - view_.h;
    if (right < view_.x || left > view_.x + view_.w || bottom < viewTop || top > viewTop + view_.h) {
        return;
    }
    if (owner != nullptr && software_) {
        if (const Prepared* prepared = PreparedFor(owner, texture, region, quad); prepared != nullptr) {
            const float anchorX = quad.x + quad.pivotX;
            const float anchorY = quad.y + quad.pivotY;
            Blit(prepared->result, nullptr,
                 {anchorX - prepared->pivotX, anchorY - prepared->pivotY, prepared->width, prepared->height,
                  prepared->pivotX, prepared->pivotY},
                 tint);
            return;
        }
    }
    Blit(texture, region, quad, tint);
}

const SdlSceneRenderer::Prepared* SdlSceneRenderer::PreparedFor(const void* owner, const UploadedTexture& texture,
                                                                const SDL_Rect* region, const Quad& quad) {
    SDL_Rect source{0, 0, 0, 0};
    if (region != nullptr) {
        source = *region;
    } else {
        SDL_QueryTexture(texture.texture, nullptr, nullptr, &source.w, &source.h);
    }
    const int width = static_cast<int>(std::lround(quad.w));
    const int height = static_cast<int>(std::lround(quad.h));
    if (quad.angle == 0.0F && !quad.flipX && !quad.flipY && width == source.w && height == source.h) {
        return nullptr;  // a plain blit already
    }
    const PreparedKey key{texture.id, source.x,    source.y,    source.w,   source.h,   width,
                          height,     quad.pivotX, quad.pivotY, quad.angle, quad.flipX, quad.flipY};
    Prepared& entry = prepared_[owner];
    entry.lastUsed = frame_;
    if (!(entry.key == key)) {
        // Changed since the last frame (or new): likely animating, so drawn directly.
        SDL_DestroyTexture(entry.result.texture);
        entry = Prepared{key, {}, 0, 0, 0, 0, frame_};
        return nullptr;
    }
    if (entry.result.texture != nullptr) {
        return &entry;
    }
    // The box the turned picture needs around its turning point.
    const Box2 turned =
        TurnedBox({-quad.pivotX, -quad.pivotY}, {quad.w - quad.pivotX, quad.h - quad.pivotY}, quad.angle);
    // The turning point stays inside the box.
    const float minX = std::min(0.0F, turned.min.x);
    const float maxX = std::max(0.0F, turned.max.x);
    const float minY = std::min(0.0F, turned.min.y);
    const float maxY = std::max(0.0F, turned.max.y);
    const int boxWidth = static_cast<int>(std::ceil(maxX - minX));
    const int boxHeight = static_cast<int>(std::ceil(maxY - minY));
    SDL_Texture* target = DrawIntoTexture(texture, source,
                                          {-minX - quad.pivotX, -minY - quad.pivotY, quad.w, quad.h, quad.pivotX,
                                           quad.pivotY, quad.angle, quad.flipX, quad.flipY},
                                          boxWidth, boxHeight);
    if (target == nullptr) {
        return nullptr;
    }
    entry.result.texture = target;
    entry.result.opaque = texture.opaque && quad.angle == 0.0F;  // only scaled: no empty corners
    entry.width = static_cast<float>(boxWidth);
    entry.height = static_cast<float>(boxHeight);
    entry.pivotX = -minX;
    entry.pivotY = -minY;
    return &entry;
}

SDL_Texture* SdlSceneRenderer::DrawIntoTexture(const UploadedTexture& texture, const SDL_Rect& region,
                                               const Quad& placement, int width, int height) {
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            std::max(1, width), std::max(1, height));
    if (target == nullptr) {
        return nullptr;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Copied as it is: tint and blending come with each later blit.
    SDL_SetTextureColorMod(texture.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.texture, 255);
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_NONE);
    const SDL_FRect destination{placement.x, placement.y, placement.w, placement.h};
    if (placement.angle == 0.0F && !placement.flipX && !placement.flipY) {
        SDL_RenderCopyF(renderer_, texture.texture, &region, &destination);
    } else {
        const SDL_FPoint center{placement.pivotX, placement.pivotY};
        const int flip = (placement.flipX ? SDL_FLIP_HORIZONTAL : 0) | (placement.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, texture.texture, &region, &destination, static_cast<double>(placement.angle),
                          &center, static_cast<SDL_RendererFlip>(flip));
    }
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    return target;
}

std::size_t SdlSceneRenderer::SizedKeyHash::operator()(const SizedKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.texture);
    for (const int v : {k.sx, k.sy, k.sw, k.sh, k.width, k.height}) {
        h = h * 1000003U ^ std::hash<int>()(v);
    }
    return h;
}

const SdlSceneRenderer::UploadedTexture* SdlSceneRenderer::SizedFor(const UploadedTexture& texture,
                                                                    const SDL_Rect& region, int width, int height) {
    const SizedKey key{texture.id, region.x, region.y, region.w, region.h, width, height};
    Sized& entry = sized_[key];
    entry.lastUsed = frame_;
    if (entry.result.texture == nullptr) {
        const Quad fill{0.0F, 0.0F, static_cast<float>(width), static_cast<float>(height), 0.0F, 0.0F};
        entry.result.texture = DrawIntoTexture(texture, region, fill, width, height);
        entry.result.opaque = texture.opaque;
    }
    return entry.result.texture != nullptr ? &entry.result : nullptr;
}

void SdlSceneRenderer::Blit(const UploadedTexture& texture, const SDL_Rect* region, const Quad& quad, Color tint) {
    const std::uint8_t alpha = ToByte(tint.a);
    SDL_SetTextureColorMod(texture.texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(texture.texture, alpha);
    // An opaque image at full alpha needs no blending: much cheaper in software.
    SDL_SetTextureBlendMode(texture.texture, texture.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_FRect destination{quad.x, quad.y, quad.w, quad.h};
    if (quad.angle == 0.0F && !quad.flipX && !quad.flipY) {
        SDL_RenderCopyF(renderer_, texture.texture, region, &destination);
        return;
    }
    const SDL_FPoint center{quad.pivotX, quad.pivotY};
    const int flip = (quad.flipX ? SDL_FLIP_HORIZONTAL : 0) | (quad.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, texture.texture, region, &destination, static_cast<double>(quad.angle), &center,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlSceneRenderer::FillRect(const Quad& quad, Color color) {
    if (color.a <= 0.0F) {
        return;
    }
    const std::uint8_t alpha = ToByte(color.a);
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), alpha);
    const SDL_FRect rect{quad.x, quad.y, quad.w, quad.h};
    SDL_RenderFillRectF(renderer_, &rect);
}

void SdlSceneRenderer::DrawSpriteRenderer(const SpriteRenderer& renderer) {
    const Sprite* sprite = renderer.sprite.get();
    if (sprite == nullptr) {
        return;
    }
    const UploadedTexture* texture = Upload(sprite->texture());
    if (texture == nullptr) {
        return;
    }
    const Transform& t = renderer.transform();
    const Vector3 scale = t.lossyScale();
    const Vector2 size = sprite->size();
    const float width = std::fabs(size.x * scale.x) * worldPixelsPerUnit_;
    const float height = std::fabs(size.y * scale.y) * worldPixelsPerUnit_;
    const bool flipX = scale.x < 0.0F;
    const bool flipY = scale.y < 0.0F;
    // The pivot, in the box as SDL sees it (y down); a mirrored sprite mirrors about it.
    const Vector2 pivot = sprite->pivot();
    const float pivotX = (flipX ? 1.0F - pivot.x : pivot.x) * width;
    const float pivotY = (flipY ? pivot.y : 1.0F - pivot.y) * height;
    const Vector2 anchor = WorldToSdl(t.position());
    const PixelRect r = sprite->region();
    const SDL_Rect region{r.x, r.y, r.w, r.h};
    DrawRegion(*texture, &region,
               {anchor.x - pivotX, anchor.y - pivotY, width, height, pivotX, pivotY, -t.rotationZ(), flipX, flipY},
               renderer.color, &renderer);
}

void SdlSceneRenderer::DrawParticles(const ParticleSystem& system) {
    const Sprite* sprite =
        system.material != nullptr && system.material->sprite ? system.material->sprite.get() : system.sprite.get();
    const Color materialTint = system.material != nullptr ? system.material->color : Color::White();
    const UploadedTexture* texture = sprite != nullptr ? Upload(sprite->texture()) : &softDot_;
    if (texture == nullptr) {
        return;
    }
    SDL_Rect region{0, 0, kSoftDotSize, kSoftDotSize};
    float aspect = 1.0F;
    if (sprite != nullptr) {
        const PixelRect r = sprite->region();
        region = {r.x, r.y, r.w, r.h};
        aspect = static_cast<float>(r.h) / static_cast<float>(r.w);
    }
    for (const Particle& particle : system.particles()) {
        const float width = particle.size * worldPixelsPerUnit_;
        const float height = width * aspect;
        const Vector2 anchor = WorldToSdl(system.ParticleWorldPosition(particle));
        const Color tint = Multiply(particle.color, materialTint);
        if (software_ && particle.rotation == 0.0F) {
            const int w = static_cast<int>(std::lround(width));
            const int h = static_cast<int>(std::lround(height));
            if (w > 0 && h > 0 && (w != region.w || h != region.h)) {
                if (const UploadedTexture* sized = SizedFor(*texture, region, w, h); sized != nullptr) {
                    const auto fw = static_cast<float>(w);
                    const auto fh = static_cast<float>(h);
                    DrawRegion(*sized, nullptr,
                               {anchor.x - fw * 0.5F, anchor.y - fh * 0.5F, fw, fh, fw * 0.5F, fh * 0.5F}, tint);
                    continue;
                }
            }
        }
        DrawRegion(*texture, &region,
                   {anchor.x - width * 0.5F, anchor.y - height * 0.5F, width, height, width * 0.5F, height * 0.5F,
                    -particle.rotation},
                   tint);
    }
}

void SdlSceneRenderer::DrawLabel(const TextLabel& label) {
    if (label.text.empty() || label.fontSize <= 0.0F) {
        return;
    }
    const Transform& t = label.transform();
    const Vector3 scale = t.lossyScale();
    const float pixelSize = label.fontSize / kCapHeightPerEm * worldPixelsPerUnit_ * std::fabs(scale.y);
    const RenderedText* text =
        TextFor(&label, {label.text, pixelSize, 0, label.bold, label.alignment, label.color, label.outlineColor});
    if (text != nullptr) {
        DrawText(*text, WorldToSdl(t.position()), AlignFactor(label.alignment), -t.rotationZ(), label.color);
    }
}

void SdlSceneRenderer::DrawText(const RenderedText& text, Vector2 anchor, float anchorX, float angle, Color color) {
    // Whole pixels, so the glyphs land on the pixel grid as they were rendered. An outline
    // widens the picture by its width on every side.
    const auto pad = static_cast<float>(text.key.outline);
    const auto width = static_cast<float>(text.width);
    const auto height = static_cast<float>(text.height);
    const float pivotX = std::round(anchorX * width) + pad;
    const float pivotY = std::round(height * 0.5F) + pad;
    const float left = std::round(anchor.x) - pivotX;
    const float top = std::round(anchor.y) - pivotY;
    DrawRegion(text.fill, nullptr, {left, top, width + 2.0F * pad, height + 2.0F * pad, pivotX, pivotY, angle},
               Color{1.0F, 1.0F, 1.0F, color.a});
}

void SdlSceneRenderer::DrawUI() {
    for (const Canvas* canvas : canvases_) {
        DrawCanvasTree(canvas->gameObject());
    }
}

void SdlSceneRenderer::DrawCanvasTree(const GameObject& object) {
    if (!object.activeInHierarchy()) {
        return;
    }
    for (const auto& component : object.components()) {
        const Kind kind = KindOf(*component);
        if ((kind != Kind::Image && kind != Kind::Text) || !component->isActiveAndEnabled()) {
            continue;
        }
        if (kind == Kind::Image) {
            DrawImage(static_cast<const UIImage&>(*component));
        } else {
            DrawUIText(static_cast<const UIText&>(*component));
        }
    }
    for (const Transform* child : object.transform().children()) {
        DrawCanvasTree(child->gameObject());
    }
}

void SdlSceneRenderer::DrawImage(const UIImage& image) {
    const float fill = std::clamp(image.fillAmount, 0.0F, 1.0F);
    if (fill <= 0.0F) {
        return;
    }
    const Canvas* canvas = image.canvas();
    const float scale = view_.h / Canvas::kReferenceHeight;
    const Vector2 center = ReferenceToSdl(image.ReferenceCenter());
    Vector2 box = image.ReferenceSize() * scale;
    const Sprite* sprite = image.sprite.get();
    const UploadedTexture* texture = sprite != nullptr ? Upload(sprite->texture()) : &white_;
    if (texture == nullptr) {
        return;
    }
    SDL_Rect region{0, 0, 1, 1};
    if (sprite != nullptr) {
        const PixelRect r = sprite->region();
        region = {r.x, r.y, r.w, r.h};
        if (image.preserveAspect && r.w > 0 && r.h > 0) {
            const float fit = std::min(box.x / static_cast<float>(r.w), box.y / static_cast<float>(r.h));
            box = {static_cast<float>(r.w) * fit, static_cast<float>(r.h) * fit};
        }
    }
    float width = box.x;
    if (fill < 1.0F) {
        // Bars fill from the left: only that part of the picture shows, unstretched.
        width = box.x * fill;
        if (sprite != nullptr) {
            region.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(region.w) * fill)));
        }
    }
    const Vector3 relative = ScaleOnCanvas(image, canvas);
    const float angle = -TurnOnCanvas(image, canvas);
    const Color tint = Multiply(image.color, image.tint());
    const Quad quad{center.x - box.x * 0.5F, center.y - box.y * 0.5F, width, box.y, box.x * 0.5F, box.y * 0.5F, angle,
                    relative.x < 0.0F,       relative.y < 0.0F};
    if (sprite == nullptr && angle == 0.0F) {
        FillRect(quad, tint);  // a plain panel: no picture to stretch
        return;
    }
    DrawRegion(*texture, &region, quad, tint, sprite != nullptr ? &image : nullptr);
}

void SdlSceneRenderer::DrawUIText(const UIText& element) {
    if (element.text.empty() || element.fontSize <= 0.0F) {
        return;
    }
    const Canvas* canvas = element.canvas();
    const float scale = view_.h / Canvas::kReferenceHeight;
    const Vector3 relative = ScaleOnCanvas(element, canvas);
    const Vector2 center = ReferenceToSdl(element.ReferenceCenter());
    const Vector2 box = element.ReferenceSize() * scale;
    const float pixelSize = element.fontSize * scale * std::fabs(relative.y);
    const Color color = Multiply(element.color, element.tint());
    const RenderedText* text = TextFor(&element, {element.text, pixelSize, static_cast<int>(box.x), element.bold,
                                                  element.alignment, color, element.outlineColor});
    if (text == nullptr) {
        return;
    }
    const float anchorX = AlignFactor(element.alignment);
    const Vector2 anchor{center.x + (anchorX - 0.5F) * box.x, center.y};
    DrawText(*text, anchor, anchorX, -TurnOnCanvas(element, canvas), color);
}

void SdlSceneRenderer::DrawBars() {
    const int left = static_cast<int>(std::lround(view_.x));
    const int right = static_cast<int>(std::lround(view_.x + view_.w));
    const int top = static_cast<int>(std::lround(static_cast<float>(outputHeight_) - view_.y - view_.h));
    const int bottom = static_cast<int>(std::lround(static_cast<float>(outputHeight_) - view_.y));
    SDL_Rect bars[4];
    int count = 0;
    if (left > 0) {
        bars[count++] = {0, 0, left, outputHeight_};
    }
    if (right < outputWidth_) {
        bars[count++] = {right, 0, outputWidth_ - right, outputHeight_};
    }
    if (top > 0) {
        bars[count++] = {0, 0, outputWidth_, top};
    }
    if (bottom < outputHeight_) {
        bars[count++] = {0, bottom, outputWidth_, outputHeight_ - bottom};
    }
    if (count == 0) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ToByte(kLetterboxColor.r), ToByte(kLetterboxColor.g), ToByte(kLetterboxColor.b),
                           255);
    SDL_RenderFillRects(renderer_, bars, count);
}

const SdlSceneRenderer::UploadedTexture* SdlSceneRenderer::Upload(const std::shared_ptr<Texture>& texture) {
    if (!texture) {
        return nullptr;
    }
    if (const auto it = textures_.find(texture->id()); it != textures_.end()) {
        return it->second.texture != nullptr ? &it->second : nullptr;
    }
    UploadedTexture uploaded;
    auto* surface = static_cast<SDL_Surface*>(texture->nativeSurface());
    uploaded.texture = TextureFromSurface(renderer_, surface);
    uploaded.source = texture;
    uploaded.id = texture->id();
    uploaded.opaque = IsOpaque(surface);
    if (uploaded.texture == nullptr) {
        Debug::LogError(std::string("cannot upload a texture: ") + SDL_GetError());
    }
    // Kept even when the upload failed, so the failure is reported once.
    const auto [it, inserted] = textures_.emplace(texture->id(), uploaded);
    return it->second.texture != nullptr ? &it->second : nullptr;
}

_TTF_Font* SdlSceneRenderer::FontFor(bool bold, int pixelSize, int outline) {
    const auto key = std::make_tuple(bold, pixelSize, outline);
    if (const auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font;
    }
    std::vector<std::uint8_t>& bytes = bold ? boldFontFile_ : regularFontFile_;
    const std::filesystem::path file = Application::fontPath() / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    if (bytes.empty()) {
        // Read once: every size opens from memory, not from the disk.
        if (!ReadFile(file, bytes)) {
            if (!(bold ? boldFontMissing_ : regularFontMissing_)) {
                Debug::LogError("cannot read font " + file.string());
            }
            (bold ? boldFontMissing_ : regularFontMissing_) = true;
            return nullptr;
        }
    }
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pixelSize);
    if (font == nullptr) {
        Debug::LogError("cannot open font " + file.string() + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    CloseLeastUsedFont();
    fonts_.emplace(key, OpenFont{font, frame_});
    return font;
}

void SdlSceneRenderer::CloseLeastUsedFont() {
    // Animated labels pass through many sizes; keep a bounded set of the recent ones.
    if (fonts_.size() < kMaxOpenFonts) {
        return;
    }
    auto oldest = fonts_.begin();
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
        if (it->second.lastUsed < oldest->second.lastUsed) {
            oldest = it;
        }
    }
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
}

const SdlSceneRenderer::RenderedText* SdlSceneRenderer::TextFor(const void* owner, const TextRequest& request) {
    if (!ttfReady_ || request.pixelSize < 1.0F) {
        return nullptr;
    }
    // Drawn at the whole pixel size nearest the asked one, never stretched: crisp, and the
    // software renderer's plain blit instead of a filtered one. A font is opened per size.
    const int size = std::min(kMaxFontSize, static_cast<int>(std::lround(request.pixelSize)));
    const bool outlined = request.outlineColor.a > 0.0F;
    const int outline =
        outlined ? std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * kOutlinePerEm))) : 0;
    const int align = TtfAlign(request.align);
    const std::uint32_t rgb = PackRgb(request.color);
    const std::uint32_t outlineRgba =
        outlined ? PackRgb(request.outlineColor) << 8U | ToByte(request.outlineColor.a) : 0;

    RenderedText& entry = texts_[owner];
    entry.lastUsed = frame_;
    const TextKey& key = entry.key;
    if (key.pixelSize == size && key.wrapWidth == request.wrapWidth && key.outline == outline &&
        key.bold == request.bold && key.align == align && key.rgb == rgb && key.outlineRgba == outlineRgba &&
        key.text == request.text) {
        return entry.fill.texture != nullptr ? &entry : nullptr;
    }
    SDL_DestroyTexture(entry.fill.texture);
    entry.fill = {};
    entry.key = {request.text, size, request.wrapWidth, outline, request.bold, align, rgb, outlineRgba};

    TTF_Font* font = FontFor(request.bold, size, 0);
    if (font == nullptr) {
        return nullptr;
    }
    // A line that fits needs no wrapping, and its picture is then only as wide as the text.
    int wrap = std::max(0, request.wrapWidth);
    int lineWidth = 0;
    if (wrap > 0 && request.text.find('\n') == std::string::npos &&
        TTF_SizeUTF8(font, request.text.c_str(), &lineWidth, nullptr) == 0 && lineWidth <= wrap) {
        wrap = 0;
    }
    auto render = [&](TTF_Font* face, Color color) -> SDL_Surface* {
        if (face == nullptr) {
            return nullptr;
        }
        TTF_SetFontWrappedAlign(face, align);
        const SDL_Color ink{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
        return TTF_RenderUTF8_Blended_Wrapped(face, request.text.c_str(), ink, static_cast<Uint32>(wrap));
    };
    SDL_Surface* fill = render(font, Color{request.color.r, request.color.g, request.color.b, 1.0F});
    if (fill == nullptr) {
        return nullptr;
    }
    entry.width = fill->w;
    entry.height = fill->h;
    SDL_Surface* picture = fill;
    if (outline > 0) {
        // The fill goes onto its outline once here, so a frame blits one picture, not two.
        if (SDL_Surface* ring = render(FontFor(request.bold, size, outline), request.outlineColor); ring != nullptr) {
            SDL_Rect at{outline, outline, fill->w, fill->h};
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(fill, nullptr, ring, &at);
            SDL_FreeSurface(fill);
            picture = ring;
        } else {
            entry.key.outline = 0;
        }
    }
    entry.fill.texture = TextureFromSurface(renderer_, picture);
    SDL_FreeSurface(picture);
    return entry.fill.texture != nullptr ? &entry : nullptr;
}

void SdlSceneRenderer::DropStaleEntries() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kStaleAfterFrames) {
            SDL_DestroyTexture(it->second.fill.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = sized_.begin(); it != sized_.end();) {
        if (frame_ - it->second.lastUsed > kStaleAfterFrames) {
            SDL_DestroyTexture(it->second.result.texture);
            it = sized_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = prepared_.begin(); it != prepared_.end();) {
        if (frame_ - it->second.lastUsed > kStaleAfterFrames) {
            SDL_DestroyTexture(it->second.result.texture);
            it = prepared_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

SdlSceneRenderer::SurfacePtr SdlSceneRenderer::ReadFrame(std::string* error) const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
    if (!frame || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, frame->pixels, frame->pitch) != 0) {
        if (error != nullptr) {
            *error = std::string("cannot read the frame: ") + SDL_GetError();
        }
        return nullptr;
    }
    return frame;
}

bool SdlSceneRenderer::SaveImage(SDL_Surface* frame, const std::filesystem::path& path, std::string* error) {
    const std::string extension = Lowercase(path.extension().string());
    const bool jpeg = extension == ".jpg" || extension == ".jpeg";
    // Written aside and moved into place, so whoever waits for the file never reads half.
    std::filesystem::path partial = path;
    partial += ".part";
    const int result = jpeg ? IMG_SaveJPG(frame, partial.c_str(), 90) : IMG_SavePNG(frame, partial.c_str());
    std::error_code moveError;
    if (result == 0) {
        std::filesystem::rename(partial, path, moveError);
    }
    if (result != 0 || moveError) {
        if (error != nullptr) {
            *error = "cannot write " + path.string() + ": " + (result != 0 ? IMG_GetError() : moveError.message());
        }
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return true;
}

}  // namespace engine
