#include "engine/backend/sdl/SdlPixmanCompositor.h"

#include <cmath>

#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/backend/sdl/NearestTurnedBlend.h"
#include "engine/backend/sdl/SdlPremultipliedSprites.h"

namespace engine {

namespace {
// A drawn box that is not the region's own size, or a turn or a flip: what SDL scales or
// turns through a copy of the draw's size.
bool ScaledOrTurned(const DrawCommand& command) {
    const Quad& q = command.quad;
    return q.angle != 0.0F || q.flipX || q.flipY || std::lround(q.w) != command.region.w ||
           std::lround(q.h) != command.region.h;
}

// Art of a sheet that a popup shows (see Texture::SetShownRarely), small enough for a copy and
// not on the renderer: an upload made before the compositor could draw (the first frames, under
// a cover) stays what SDL draws, so that the two are never held side by side.
bool PopupArt(const DrawCommand& command) {
    const std::shared_ptr<Texture>& texture = command.sprite->texture();
    return texture && texture->shownRarely() && SdlPremultipliedSprites::Fits(texture->width(), texture->height()) &&
           command.picture != nullptr && command.picture->texture == nullptr;
}
}  // namespace

bool SdlPixmanCompositor::Takes(const DrawCommand& command) {
    if (command.op != DrawCommand::Op::Picture || command.sprite == nullptr) {
        return false;
    }
    return command.particle || (!command.opaqueRegion && ScaledOrTurned(command) && PopupArt(command));
}

}  // namespace engine

#if BP_HAVE_PIXMAN

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <numbers>

namespace engine {

namespace {
// pixman's name for an SDL window surface layout; 0 for one it does not take.
pixman_format_code_t PixmanFormat(std::uint32_t sdlFormat) {
    switch (sdlFormat) {
        case SDL_PIXELFORMAT_ARGB8888: return PIXMAN_a8r8g8b8;
        case SDL_PIXELFORMAT_RGB888: return PIXMAN_x8r8g8b8;
        case SDL_PIXELFORMAT_ABGR8888: return PIXMAN_a8b8g8r8;
        case SDL_PIXELFORMAT_BGR888: return PIXMAN_x8b8g8r8;
        default: return static_cast<pixman_format_code_t>(0);
    }
}

// The turning point of a quad on the surface.
std::pair<double, double> Pivot(const PixelBox& box, const Quad& q) {
    return {box.x + static_cast<double>(q.pivotX), box.y + static_cast<double>(q.pivotY)};
}

// The pixels the box covers once turned clockwise (cosine c, sine s) about its turning point.
PixelBox TurnedBounds(const PixelBox& box, const Quad& q, double c, double s) {
    const auto [px, py] = Pivot(box, q);
    double minX = px, minY = py, maxX = px, maxY = py;
    for (const auto& [x, y] : {std::pair{box.x, box.y}, std::pair{box.x + box.w, box.y},
                               std::pair{box.x, box.y + box.h}, std::pair{box.x + box.w, box.y + box.h}}) {
        const double dx = x - px;
        const double dy = y - py;
        const double tx = px + dx * c - dy * s;
        const double ty = py + dx * s + dy * c;
        minX = std::min(minX, tx);
        maxX = std::max(maxX, tx);
        minY = std::min(minY, ty);
        maxY = std::max(maxY, ty);
    }
    const auto left = static_cast<int>(std::floor(minX));
    const auto top = static_cast<int>(std::floor(minY));
    return {left, top, static_cast<int>(std::ceil(maxX)) - left, static_cast<int>(std::ceil(maxY)) - top};
}

// The pixels of a plain quad's box whose samples can take anything from the region's ink box
// (in the region's pixels; kx and ky region pixels to a surface pixel), with a region pixel
// to spare for bilinear sampling's reach and a surface pixel for rounding.
PixelBox InkOnSurface(const PixelBox& box, const PixelBox& ink, double kx, double ky) {
    const int left = box.x + static_cast<int>(std::floor((ink.x - 1) / kx)) - 1;
    const int top = box.y + static_cast<int>(std::floor((ink.y - 1) / ky)) - 1;
    const int right = box.x + static_cast<int>(std::ceil((ink.x + ink.w + 1) / kx)) + 1;
    const int bottom = box.y + static_cast<int>(std::ceil((ink.y + ink.h + 1) / ky)) + 1;
    return {left, top, right - left, bottom - top};
}

// From a pixel of the surface back to the region: about the turning point, unturned, unflipped
// within the box (SDL flips before it turns), then scaled to the region.
void FromSurfaceToRegion(const PixelBox& box, const Quad& q, double c, double s, double kx, double ky,
                         pixman_f_transform_t& m) {
    const auto [px, py] = Pivot(box, q);
    const double ex = q.flipX ? -1.0 : 1.0;
    const double ey = q.flipY ? -1.0 : 1.0;
    const double ox = q.flipX ? box.w : 0.0;
    const double oy = q.flipY ? box.h : 0.0;
    m.m[0][0] = kx * ex * c;
    m.m[0][1] = kx * ex * s;
    m.m[0][2] = kx * (ox + ex * (q.pivotX - c * px - s * py));
    m.m[1][0] = -ky * ey * s;
    m.m[1][1] = ky * ey * c;
    m.m[1][2] = ky * (oy + ey * (q.pivotY + s * px - c * py));
}
}  // namespace

bool SdlPixmanCompositor::Built() { return true; }

SdlPixmanCompositor::SdlPixmanCompositor(SDL_Renderer* renderer)
    : renderer_(renderer), sprites_(std::make_unique<SdlPremultipliedSprites>()) {}

SdlPixmanCompositor::~SdlPixmanCompositor() {
    for (pixman_image_t* mask : masks_) {
        if (mask != nullptr) {
            pixman_image_unref(mask);
        }
    }
    if (output_ != nullptr) {
        pixman_image_unref(output_);
    }
}

bool SdlPixmanCompositor::Begin(const SDL_Rect& clip) {
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    SDL_Surface* surface = nullptr;
    if (window != nullptr && SDL_GetRenderTarget(renderer_) == nullptr) {
        SDL_RenderFlush(renderer_);  // whatever SDL still holds goes to the surface it knows
        surface = SDL_GetWindowSurface(window);
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const pixman_format_code_t format =
        surface != nullptr ? PixmanFormat(surface->format->format) : static_cast<pixman_format_code_t>(0);
    if (format == 0 || SDL_MUSTLOCK(surface) || surface->w != width || surface->h != height) {
        return false;
    }
    if (output_ == nullptr || surface != surface_ || surface->pixels != pixels_ || surface->w != width_ ||
        surface->h != height_ || surface->pitch != pitch_ || surface->format->format != format_) {
        if (output_ != nullptr) {
            pixman_image_unref(output_);
        }
        output_ = pixman_image_create_bits_no_clear(format, surface->w, surface->h,
                                                    static_cast<std::uint32_t*>(surface->pixels), surface->pitch);
        surface_ = surface;
        pixels_ = surface->pixels;
        width_ = surface->w;
        height_ = surface->h;
        pitch_ = surface->pitch;
        format_ = surface->format->format;
    }
    clip_ = Intersect({clip.x, clip.y, clip.w, clip.h}, {0, 0, width_, height_});
    return output_ != nullptr;
}

void SdlPixmanCompositor::BeforeUpload(const DrawCommand& command) {
    if (command.particle && Takes(command)) {
        sprites_->Keep(command.sprite->texture());  // a popup's art, once uploaded, stays SDL's
    }
}

bool SdlPixmanCompositor::KeepSheet(const std::shared_ptr<Texture>& texture) { return sprites_->Keep(texture); }

bool SdlPixmanCompositor::Keeps(const DrawCommand& command) {
    return Takes(command) && sprites_->Keep(command.sprite->texture());
}

bool SdlPixmanCompositor::Draws(const DrawCommand& command) const {
    if (Takes(command)) {
        return true;
    }
    // Any other draw of a sheet whose copy is kept (the light drawn at its own size for a
    // frame): the sheet may not be on the renderer.
    const Texture* texture =
        command.op == DrawCommand::Op::Picture && command.sprite != nullptr ? command.sprite->texture().get() : nullptr;
    return texture != nullptr && sprites_->Holds(*texture);
}

pixman_image_t* SdlPixmanCompositor::SourceFor(const DrawCommand& command) {
    const std::shared_ptr<Texture>& texture = command.sprite->texture();
    if (!texture) {
        return nullptr;
    }
    if (!sprites_->Holds(*texture)) {
        // Its copy was given up for room: the pixels come back on a background thread, and
        // SDL draws it until then.
        if (!texture->holdsPixels()) {
            texture->DecodeAhead();
            decodingAgain_.insert(texture->id());
            return nullptr;
        }
        if (!sprites_->Keep(texture)) {
            return nullptr;
        }
        if (decodingAgain_.erase(texture->id()) > 0) {
            texture->ReleasePixels();  // the renderer's upload is what SDL draws
        }
    }
    return sprites_->Image(*texture, command.region, PackRgb(command.tint));
}

pixman_image_t* SdlPixmanCompositor::Mask(std::uint8_t alpha) {
    if (alpha == 255) {
        return nullptr;
    }
    pixman_image_t*& mask = masks_[alpha];
    if (mask == nullptr) {
        const auto level = static_cast<std::uint16_t>(alpha * 257U);
        const pixman_color_t color{level, level, level, level};
        mask = pixman_image_create_solid_fill(&color);
    }
    return mask;
}

bool SdlPixmanCompositor::Draw(const DrawCommand& command) {
    if (output_ == nullptr || !Draws(command)) {
        return false;
    }
    const Quad& q = command.quad;
    // SDL cuts each figure of the destination box to a whole pixel towards zero.
    const PixelBox box{static_cast<int>(q.x), static_cast<int>(q.y), static_cast<int>(q.w), static_cast<int>(q.h)};
    if (box.w <= 0 || box.h <= 0 || command.region.w <= 0 || command.region.h <= 0) {
        return true;  // nothing to see, as with SDL
    }
    pixman_image_t* source = SourceFor(command);
    if (source == nullptr) {
        return false;
    }
    const PixelBox ink = sprites_->InkOf(*command.sprite->texture(), command.region);
    if (ink.w <= 0 || ink.h <= 0) {
        return true;  // all of it see-through
    }
    const double radians = static_cast<double>(q.angle) * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double kx = static_cast<double>(command.region.w) / box.w;
    const double ky = static_cast<double>(command.region.h) / box.h;
    const bool turned = q.angle != 0.0F || q.flipX || q.flipY;
    // A plain quad blends only where its samples can reach the ink: a puff of dust is half
    // see-through margin.
    const PixelBox area =
        Intersect(turned ? TurnedBounds(box, q, c, s) : Intersect(box, InkOnSurface(box, ink, kx, ky)), clip_);
    if (area.w <= 0 || area.h <= 0) {
        return true;
    }
    pixman_f_transform_t inverse{};
    inverse.m[2][2] = 1.0;
    // Where the region's sampling starts: for a plain quad whole pixels from the box's corner,
    // so each pixel samples exactly where SDL's scaler does.
    int sourceX = area.x - box.x;
    int sourceY = area.y - box.y;
    if (!turned) {
        inverse.m[0][0] = kx;
        inverse.m[1][1] = ky;
    } else {
        FromSurfaceToRegion(box, q, c, s, kx, ky, inverse);
        sourceX = area.x;
        sourceY = area.y;
    }
    pixman_transform_t transform;
    if (!pixman_transform_from_pixman_f_transform(&transform, &inverse)) {
        return false;
    }
    SDL_RenderFlush(renderer_);  // what SDL was given before this goes under it
    if (turned && command.nearest && NearestTurnedBlend::Takes(source, output_)) {
        NearestTurnedBlend::Over(source, transform, ChannelByte(command.tint.a), output_, area);
        return true;
    }
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, command.nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(PIXMAN_OP_OVER, source, Mask(ChannelByte(command.tint.a)), output_, sourceX, sourceY, 0, 0,
                             area.x, area.y, area.w, area.h);
    return true;
}

void SdlPixmanCompositor::DropExpired(const std::function<bool(const Texture&)>& kept) { sprites_->DropExpired(kept); }

std::size_t SdlPixmanCompositor::cachedBytes() const { return sprites_->bytes(); }

}  // namespace engine

#else  // built without pixman: SDL draws everything

namespace engine {

bool SdlPixmanCompositor::Built() { return false; }
SdlPixmanCompositor::SdlPixmanCompositor(SDL_Renderer* renderer) : renderer_(renderer) {}
SdlPixmanCompositor::~SdlPixmanCompositor() = default;
bool SdlPixmanCompositor::Begin(const SDL_Rect&) { return false; }
void SdlPixmanCompositor::BeforeUpload(const DrawCommand&) {}
bool SdlPixmanCompositor::KeepSheet(const std::shared_ptr<Texture>&) { return false; }
bool SdlPixmanCompositor::Keeps(const DrawCommand&) { return false; }
bool SdlPixmanCompositor::Draw(const DrawCommand&) { return false; }
void SdlPixmanCompositor::DropExpired(const std::function<bool(const Texture&)>&) {}
std::size_t SdlPixmanCompositor::cachedBytes() const { return 0; }

}  // namespace engine

#endif  // BP_HAVE_PIXMAN
