#include "engine/backend/sdl/SdlPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr std::uint64_t kStaleAfterFrames = 120;

std::size_t PictureBytes(int width, int height) {
    return static_cast<std::size_t>(std::max(1, width)) * static_cast<std::size_t>(std::max(1, height)) * 4U;
}

bool Plain(const Quad& quad) { return quad.angle == 0.0F && !quad.flipX && !quad.flipY; }

void Copy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* region, const Quad& quad) {
    const SDL_FRect destination{quad.x, quad.y, quad.w, quad.h};
    if (Plain(quad)) {
        SDL_RenderCopyF(renderer, texture, region, &destination);
        return;
    }
    const SDL_FPoint center{quad.pivotX, quad.pivotY};
    const int flip = (quad.flipX ? SDL_FLIP_HORIZONTAL : 0) | (quad.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer, texture, region, &destination, static_cast<double>(quad.angle), &center,
                      static_cast<SDL_RendererFlip>(flip));
}
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, bool software)
    : renderer_(renderer), software_(software), base_(renderer), top_(renderer) {
    if (software_ && SdlPixmanCompositor::Built()) {
        compositor_ = std::make_unique<SdlPixmanCompositor>(renderer_);
    }
}

SdlPainter::~SdlPainter() {
    for (auto& [key, prepared] : prepared_) {
        SDL_DestroyTexture(prepared.result.texture);
    }
}

std::size_t SdlPainter::PreparedKeyHash::operator()(const PreparedKey& key) const {
    std::size_t hash = std::hash<std::uint64_t>{}(key.serial);
    const auto mix = [&hash](std::size_t value) {
        hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6U) + (hash >> 2U);
    };
    for (const int value : {key.source.x, key.source.y, key.source.w, key.source.h, key.width, key.height}) {
        mix(std::hash<int>{}(value));
    }
    for (const float value : {key.pivotX, key.pivotY, key.angle}) {
        mix(std::hash<float>{}(value));
    }
    mix((key.flipX ? 1U : 0U) | (key.flipY ? 2U : 0U));
    return hash;
}

void SdlPainter::LeavePrepared(OwnerDraw& owner) {
    if (!owner.user) {
        return;
    }
    owner.user = false;
    const auto found = prepared_.find(owner.key);
    if (found == prepared_.end() || --found->second.users > 0) {
        return;
    }
    preparedBytes_ -= PictureBytes(found->second.result.width, found->second.result.height);
    SDL_DestroyTexture(found->second.result.texture);
    prepared_.erase(found);
}

void SdlPainter::DropTargets() {
    base_.Drop();
    top_.Drop();
    runFrames_ = 0;
    for (auto& [key, prepared] : prepared_) {
        SDL_DestroyTexture(prepared.result.texture);
    }
    prepared_.clear();
    owners_.clear();
    preparedBytes_ = 0;
}

std::size_t SdlPainter::HeldCommands(const DrawList& list, Color background, int width, int height) const {
    if (top_.Holds(list, background, width, height)) {
        return top_.count();
    }
    return base_.Holds(list, background, width, height) ? base_.count() : 0;
}

void SdlPainter::Paint(const DrawList& list, Color background, const SDL_Rect& clip, int outputWidth, int outputHeight,
                       std::uint64_t frame, bool whole) {
    frame_ = frame;
    if (software_) {
        const std::uint64_t stamp = LayersStamp();
        const std::uint64_t base = base_.version();
        const PixelBox top = top_.count() > 0 ? top_.area() : PixelBox{};
        KeepLayers(list, background, clip, outputWidth, outputHeight);
        if (LayersStamp() != stamp && base_.version() == base && base_.count() > 0) {
            // Only a top over the same base changed: the frame need not be painted whole.
            damage_.LayerChanged(stamp, LayersStamp(), Union(top, top_.count() > 0 ? top_.area() : PixelBox{}));
        }
    }
    compositorReady_ = compositing_ && compositor_ && compositor_->Begin(clip);
    windowComposited_ = compositorReady_;
    SDL_RenderSetClipRect(renderer_, &clip);
    const SdlLayer* layer = top_.count() > 0 ? &top_ : base_.count() > 0 ? &base_ : nullptr;
    if (layer != nullptr) {
        PaintOverLayer(*layer, list, {clip.x, clip.y, clip.w, clip.h}, outputWidth, outputHeight, whole);
    } else {
        SDL_SetRenderDrawColor(renderer_, ChannelByte(background.r), ChannelByte(background.g),
                               ChannelByte(background.b), 255);
        SDL_RenderClear(renderer_);
        for (const DrawCommand& command : list) {
            Run(command);
        }
        damage_.Forget();
    }
    compositorReady_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPainter::PaintOverLayer(const SdlLayer& layer, const DrawList& list, const PixelBox& clip, int width,
                                int height, bool whole) {
    const std::size_t first = layer.count();
    const std::uint64_t stamp = LayersStamp();
    const bool partly = !whole && damage_.Plan(list, first, stamp, clip, width, height);
    if (partly) {
        for (const PixelBox& box : damage_.boxes()) {
            layer.CopyOut(box);
        }
        ++partialFrames_;
    } else {
        layer.CopyOut();
    }
    for (std::size_t i = first; i < list.size(); ++i) {
        if (!partly || damage_.Draws(i)) {
            Run(list[i]);
        }
    }
    damage_.Painted(list, first, stamp, clip, width, height);
}

void SdlPainter::KeepLayers(const DrawList& list, Color background, const SDL_Rect& clip, int width, int height) {
    // A layer is itself the kept picture: nothing drawn into it needs one of its own.
    buildingLayer_ = true;
    const SdlLayer::Drawer draw = [this](const DrawCommand& command) { Run(command); };
    if (!base_.Holds(list, background, width, height)) {
        // What still begins the frame stays in the base, drawn again at once; the rest of it
        // changes and is left to the top.
        const std::size_t shared = base_.count() > 0 ? base_.SharedWith(list) : 0;
        base_.Drop();
        top_.Drop();
        if (shared >= kMinLayerCommands) {
            RedrawBase(list, shared, background, clip, width, height, draw);
        }
    } else if (top_.count() > 0 && !top_.Holds(list, background, width, height)) {
        top_.Drop();
    }
    // A shade over the whole view (the dim behind a card or a popup) goes into the base only
    // with something settled over it (a card's panel), which would cost a scaled redraw
    // every frame otherwise. One with nothing settled over it (the chest popup, whose art
    // keeps moving) stays out of the layers, which stop beneath it: when it goes nothing is
    // drawn again from the bottom, which would take the backdrop back from its file. While a
    // shade shows there is no top: what lies under it is drawn again where the frame changes.
    const std::size_t shade = DropTopUnderShade(list, clip, width, height);
    const std::size_t prefix = CommonPrefix(list, last_);
    const bool bare = shade < list.size() && prefix <= shade + 1;
    const std::size_t limit = !bare ? list.size() : base_.count() > 0 ? std::min(base_.count(), shade) : shade;
    const std::size_t stable = std::min(prefix, limit);
    if (stable < kMinLayerCommands) {
        runFrames_ = 0;
    } else {
        runMin_ = runFrames_ == 0 ? stable : std::min(runMin_, stable);
        ++runFrames_;
    }
    if (runFrames_ >= kLayerAfterFrames && layersMayGrow_ && !BigTopWaits(list, width, height)) {
        if (base_.count() == 0) {
            RedrawBase(list, runMin_, background, clip, width, height, draw);
        } else if (runMin_ > top_.count() && runMin_ > base_.count()) {
            if (shade >= base_.count() && shade < runMin_) {
                // A card settled over its shade: a top would copy all of the base beneath
                // it, so the base takes the shade and the card. When the card goes, the base
                // is drawn again once.
                if (!base_.Extend(list, runMin_, clip, draw)) {
                    base_.Drop();
                }
            } else {
                const bool built = top_.count() > 0
                                       ? top_.Extend(list, runMin_, clip, draw)
                                       : top_.Rebuild(list, runMin_, background, clip, width, height, &base_, draw);
                if (!built) {
                    top_.Drop();
                }
            }
        }
        runFrames_ = 0;  // and look again from here
    }
    last_ = list;
    buildingLayer_ = false;
}

bool SdlPainter::BigTopWaits(const DrawList& list, int width, int height) const {
    // A top that grows keeps its texture while the box fits: only a new one waits.
    if (base_.count() == 0 || top_.count() > 0 || runMin_ <= base_.count() || runFrames_ >= kBigTopAfterFrames) {
        return false;
    }
    const PixelBox reach = SdlLayer::ReachOf(list, base_.count(), runMin_, width, height);
    return kBigTopShare * reach.w * reach.h >= static_cast<long long>(width) * static_cast<long long>(height);
}

std::size_t SdlPainter::DropTopUnderShade(const DrawList& list, const SDL_Rect& clip, int width, int height) {
    const std::size_t shade = ShadeAt(list, clip, width, height);
    if (shade < list.size() && top_.bytes() > 0) {
        top_.Release();
    }
    return shade;
}

std::size_t SdlPainter::ShadeAt(const DrawList& list, const SDL_Rect& clip, int width, int height) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].op != DrawCommand::Op::Fill || list[i].tint.a <= 0.0F || list[i].tint.a >= 1.0F) {
            continue;
        }
        const PixelBox reach = SdlLayer::ReachOf(list, i, i + 1, width, height);
        if (reach.x <= clip.x && reach.y <= clip.y && reach.x + reach.w >= clip.x + clip.w &&
            reach.y + reach.h >= clip.y + clip.h) {
            return i;
        }
    }
    return list.size();
}

void SdlPainter::RedrawBase(const DrawList& list, std::size_t count, Color background, const SDL_Rect& clip, int width,
                            int height, const SdlLayer::Drawer& draw) {
    ++layerRedraws_;
    if (!base_.Rebuild(list, count, background, clip, width, height, nullptr, draw)) {
        base_.Drop();
    }
}

void SdlPainter::Run(const DrawCommand& command) {
    if (command.op == DrawCommand::Op::Fill) {
        FillRect(command.quad, command.tint);
        return;
    }
    if (compositorReady_ && compositor_->Draw(command)) {
        return;  // from the compositor's copy: the picture may not be on the renderer
    }
    if (command.picture->texture == nullptr && !(uploader_ && uploader_(command))) {
        return;
    }
    const SdlPicture& picture = *command.picture;
    const PixelBox& r = command.region;
    const SDL_Rect source = r.w > 0 ? SDL_Rect{r.x, r.y, r.w, r.h} : SDL_Rect{0, 0, picture.width, picture.height};
    const bool opaque = command.opaqueRegion || picture.opaque;
    if (command.owner != nullptr && software_) {
        // A layer is itself the kept picture: drawn into one, a draw only takes the picture
        // that is already kept for it (it showed so the frames before), and makes none.
        const Prepared* prepared = buildingLayer_ ? KeptFor(command, source) : PreparedFor(command, source);
        if (prepared != nullptr) {
            const float anchorX = command.quad.x + command.quad.pivotX;
            const float anchorY = command.quad.y + command.quad.pivotY;
            Quad placed{anchorX - prepared->pivotX, anchorY - prepared->pivotY, prepared->width,
                        prepared->height,           prepared->pivotX,           prepared->pivotY};
            Blit(prepared->result, nullptr, placed, command.tint, opaque && prepared->result.opaque, false);
            return;
        }
    }
    Blit(picture, &source, command.quad, command.tint, opaque, command.nearest);
}

std::optional<SdlPainter::PreparedKey> SdlPainter::KeyFor(const DrawCommand& command, const SDL_Rect& source) {
    const Quad& quad = command.quad;
    const int width = static_cast<int>(std::lround(quad.w));
    const int height = static_cast<int>(std::lround(quad.h));
    if (Plain(quad) && width == source.w && height == source.h) {
        return std::nullopt;  // a plain blit already
    }
    return PreparedKey{command.serial, {source.x, source.y, source.w, source.h},
                       width,          height,
                       quad.pivotX,    quad.pivotY,
                       quad.angle,     quad.flipX,
                       quad.flipY};
}

const SdlPainter::Prepared* SdlPainter::KeptFor(const DrawCommand& command, const SDL_Rect& source) const {
    const std::optional<PreparedKey> key = KeyFor(command, source);
    if (!key) {
        return nullptr;
    }
    const auto found = prepared_.find(*key);
    return found != prepared_.end() ? &found->second : nullptr;
}

const SdlPainter::Prepared* SdlPainter::PreparedFor(const DrawCommand& command, const SDL_Rect& source) {
    const std::optional<PreparedKey> wanted = KeyFor(command, source);
    if (!wanted) {
        return nullptr;
    }
    const PreparedKey& key = *wanted;
    const auto [at, isNew] = owners_.try_emplace(command.owner);
    OwnerDraw& owner = at->second;
    owner.lastUsed = frame_;
    if (isNew || !(owner.key == key)) {
        // Changed since the last frame (or new): likely animating, so drawn directly, unless
        // another owner already draws it this way (a cell taking a gem the board shows).
        LeavePrepared(owner);
        owner.key = key;
        const auto found = prepared_.find(key);
        if (found == prepared_.end()) {
            return nullptr;
        }
        owner.user = true;
        ++found->second.users;
        return &found->second;
    }
    if (owner.user) {
        return &prepared_.at(key);
    }
    Prepared* made = MakePrepared(command, source, key);
    if (made != nullptr) {
        owner.user = true;
        ++made->users;
    }
    return made;
}

SdlPainter::Prepared* SdlPainter::MakePrepared(const DrawCommand& command, const SDL_Rect& source,
                                               const PreparedKey& key) {
    const Quad& quad = command.quad;
    if (const auto found = prepared_.find(key); found != prepared_.end()) {
        return &found->second;
    }
    // The box the turned picture needs around its turning point, which stays inside it.
    const Box2 turned =
        TurnedBox({-quad.pivotX, -quad.pivotY}, {quad.w - quad.pivotX, quad.h - quad.pivotY}, quad.angle);
    const float minX = std::min(0.0F, turned.min.x);
    const float maxX = std::max(0.0F, turned.max.x);
    const float minY = std::min(0.0F, turned.min.y);
    const float maxY = std::max(0.0F, turned.max.y);
    const int boxWidth = static_cast<int>(std::ceil(maxX - minX));
    const int boxHeight = static_cast<int>(std::ceil(maxY - minY));
    const std::size_t bytes = PictureBytes(boxWidth, boxHeight);
    if (bytes > kMaxPreparedPictureBytes || preparedBytes_ + bytes > kMaxPreparedBytes) {
        return nullptr;  // memory is spent: this one keeps being drawn directly
    }
    SDL_Texture* target = DrawIntoTexture(*command.picture, source,
                                          {-minX - quad.pivotX, -minY - quad.pivotY, quad.w, quad.h, quad.pivotX,
                                           quad.pivotY, quad.angle, quad.flipX, quad.flipY},
                                          boxWidth, boxHeight);
    if (target == nullptr) {
        return nullptr;
    }
    preparedBytes_ += bytes;
    Prepared& made = prepared_[key];
    made.result.texture = target;
    made.result.serial = SdlPicture::NextSerial();
    made.result.width = boxWidth;
    made.result.height = boxHeight;
    made.result.opaque = quad.angle == 0.0F;  // only scaled: no empty corners
    made.width = static_cast<float>(boxWidth);
    made.height = static_cast<float>(boxHeight);
    made.pivotX = -minX;
    made.pivotY = -minY;
    return &made;
}

SDL_Texture* SdlPainter::DrawIntoTexture(const SdlPicture& picture, const SDL_Rect& region, const Quad& placement,
                                         int width, int height) {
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
    SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture.texture, 255);
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_NONE);
    Copy(renderer_, picture.texture, &region, placement);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    return target;
}

void SdlPainter::Blit(const SdlPicture& picture, const SDL_Rect* region, const Quad& quad, Color tint, bool opaque,
                      bool nearest) {
    const std::uint8_t alpha = ChannelByte(tint.a);
    SDL_SetTextureColorMod(picture.texture, ChannelByte(tint.r), ChannelByte(tint.g), ChannelByte(tint.b));
    SDL_SetTextureAlphaMod(picture.texture, alpha);
    // An opaque region at full alpha needs no blending: much cheaper in software.
    SDL_SetTextureBlendMode(picture.texture, opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (nearest) {
        SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeNearest);
    }
    Copy(renderer_, picture.texture, region, quad);
    if (nearest) {
        SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
    }
}

void SdlPainter::FillRect(const Quad& quad, Color color) {
    const std::uint8_t alpha = ChannelByte(color.a);
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ChannelByte(color.r), ChannelByte(color.g), ChannelByte(color.b), alpha);
    const SDL_FRect rect{quad.x, quad.y, quad.w, quad.h};
    SDL_RenderFillRectF(renderer_, &rect);
}

void SdlPainter::BeforeUpload(const DrawCommand& command) {
    if (compositor_) {
        compositor_->BeforeUpload(command);
    }
}

bool SdlPainter::DrawsFromCopy(const DrawCommand& command) {
    return CompositesOnWindow() && compositor_->Keeps(command);
}

bool SdlPainter::KeepParticleSheet(const std::shared_ptr<Texture>& texture) {
    return compositor_ && compositor_->KeepSheet(texture) && CompositesOnWindow();
}

void SdlPainter::DropStale(std::uint64_t frame, const std::function<bool(const Texture&)>& onRenderer) {
    if (compositor_) {
        compositor_->DropExpired(onRenderer);
    }
    for (auto it = owners_.begin(); it != owners_.end();) {
        if (frame - it->second.lastUsed > kStaleAfterFrames) {
            LeavePrepared(it->second);
            it = owners_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
