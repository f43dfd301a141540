#include "engine/backend/sdl/SdlSceneDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextLabel.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/backend/sdl/SdlSlices.h"
#include "engine/backend/sdl/SdlTextureCache.h"

namespace engine {

namespace {
// DejaVu Sans capitals stand 0.729 of the em tall; labels give their size as cap height.
constexpr float kCapHeightPerEm = 0.729F;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

float SafeDivide(float a, float b) { return b == 0.0F ? 0.0F : a / b; }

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

PixelBox BoxOf(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }
}  // namespace

bool SdlSceneDrawer::TooFaintToSee(Color tint) { return tint.a < kFaintestParticleAlpha; }

SdlSceneDrawer::SdlSceneDrawer(SdlTextureCache& textures, SdlTextCache& texts, bool software)
    : textures_(textures), texts_(texts), software_(software) {
    world_.reserve(256);
}

const Camera* SdlSceneDrawer::List(const Scene& scene, int outputWidth, int outputHeight, std::uint64_t frame,
                                   DrawList& out) {
    out.clear();
    pendingTexts_.clear();
    out_ = &out;
    frame_ = frame;
    lastLabelScales_.swap(labelScales_);
    labelScales_.clear();
    outputHeight_ = outputHeight;
    view_ = Camera::GameView(outputWidth, outputHeight);
    const Camera* camera = nullptr;
    scene.ForEachOf<Camera>([&camera](const Camera& c) {
        if (camera == nullptr && c.isActiveAndEnabled()) {
            camera = &c;
        }
    });
    if (camera != nullptr) {
        worldPixelsPerUnit_ = camera->orthographicSize > 0.0F ? view_.h / (2.0F * camera->orthographicSize) : 0.0F;
        eye_ = camera->transform().position();
        CollectWorld(scene);
        ListWorld();
        DropRepeats(out);
    }
    Canvas::CollectRootCanvases(scene, canvases_);
    for (const Canvas* canvas : canvases_) {
        ListCanvasTree(canvas->gameObject());
    }
    out_ = nullptr;
    return camera;
}

void SdlSceneDrawer::CollectWorld(const Scene& scene) {
    world_.clear();
    scene.ForEachOf<SpriteRenderer>([this](const SpriteRenderer& c) {
        if (c.isActiveAndEnabled()) {
            world_.push_back({c.sortingOrder, c.creationOrder(), Kind::Sprite, &c});
        }
    });
    scene.ForEachOf<TextLabel>([this](const TextLabel& c) {
        if (c.isActiveAndEnabled()) {
            world_.push_back({c.sortingOrder, c.creationOrder(), Kind::Label, &c});
        }
    });
    scene.ForEachOf<ParticleSystem>([this](const ParticleSystem& c) {
        if (c.isActiveAndEnabled() && c.particleCount() > 0) {
            world_.push_back({c.sortingOrder, c.creationOrder(), Kind::Particles, &c});
        }
    });
    std::sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
}

void SdlSceneDrawer::ListWorld() {
    for (const WorldItem& item : world_) {
        switch (item.kind) {
            case Kind::Sprite: ListSprite(static_cast<const SpriteRenderer&>(*item.component)); break;
            case Kind::Label: ListLabel(static_cast<const TextLabel&>(*item.component)); break;
            case Kind::Particles: ListParticles(static_cast<const ParticleSystem&>(*item.component)); break;
        }
    }
}

void SdlSceneDrawer::DropRepeats(DrawList& list) {
    // A picture drawn again exactly where it already lies, with nothing drawn over that place
    // in between, adds nothing but darker soft edges: an empty board cell's face over its
    // back, say. Only unturned pictures are looked at.
    auto overlaps = [](const Quad& a, const Quad& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    repeats_.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DrawCommand& command = list[i];
        if (command.op != DrawCommand::Op::Picture || command.quad.angle != 0.0F) {
            continue;
        }
        for (std::size_t j = i; j-- > 0;) {
            const DrawCommand& earlier = list[j];
            if (earlier.serial == command.serial && earlier.region == command.region && earlier.quad == command.quad &&
                earlier.tint == command.tint && !earlier.nearest) {
                repeats_.push_back(i);
                break;
            }
            if (earlier.op == DrawCommand::Op::Text || overlaps(earlier.quad, command.quad)) {
                break;  // something else (a text not set yet may be anywhere) lies under this one
            }
        }
    }
    // One pass that closes the gaps: erasing each repeat on its own moved the rest of the list
    // once per empty cell of the board.
    std::size_t next = 0;  // the next repeat, in list order
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (next < repeats_.size() && repeats_[next] == i) {
            ++next;
            continue;
        }
        if (kept != i) {
            list[kept] = std::move(list[i]);
        }
        ++kept;
    }
    list.resize(kept);
}

Vector2 SdlSceneDrawer::WorldToSdl(Vector3 world) const {
    const float x = view_.x + view_.w * 0.5F + (world.x - eye_.x) * worldPixelsPerUnit_;
    const float y = view_.y + view_.h * 0.5F + (world.y - eye_.y) * worldPixelsPerUnit_;
    return {x, static_cast<float>(outputHeight_) - y};
}

Vector2 SdlSceneDrawer::ReferenceToSdl(Vector2 reference) const {
    const float scale = view_.h / Canvas::kReferenceHeight;
    return {view_.x + reference.x * scale, static_cast<float>(outputHeight_) - (view_.y + reference.y * scale)};
}

bool SdlSceneDrawer::Visible(const Quad& quad) const {
    if (quad.w <= 0.0F || quad.h <= 0.0F) {
        return false;
    }
    // Against the game view, with a circle around the turning point that holds the box
    // however it is turned.
    const bool turned = quad.angle != 0.0F;
    const float reachX = std::max(quad.pivotX, quad.w - quad.pivotX);
    const float reachY = std::max(quad.pivotY, quad.h - quad.pivotY);
    const float reach = turned ? std::sqrt(reachX * reachX + reachY * reachY) : 0.0F;
    const float left = turned ? quad.x + quad.pivotX - reach : quad.x;
    const float right = turned ? quad.x + quad.pivotX + reach : quad.x + quad.w;
    const float top = turned ? quad.y + quad.pivotY - reach : quad.y;
    const float bottom = turned ? quad.y + quad.pivotY + reach : quad.y + quad.h;
    const float viewTop = static_cast<float>(outputHeight_) - view_.y - view_.h;
    return !(right < view_.x || left > view_.x + view_.w || bottom < viewTop || top > viewTop + view_.h);
}

PixelBox SdlSceneDrawer::FitToView(const Sprite& sprite, const SdlPicture& picture, const Quad& quad,
                                   const PixelBox& region) {
    const std::shared_ptr<Texture>& texture = sprite.texture();
    if (!software_ || !texture || region.x != 0 || region.y != 0 || region.w != texture->width() ||
        region.h != texture->height()) {
        return region;
    }
    constexpr float kSlack = 0.5F;
    const float viewTop = static_cast<float>(outputHeight_) - view_.y - view_.h;
    const int width = static_cast<int>(std::lround(quad.w));
    const int height = static_cast<int>(std::lround(quad.h));
    const bool fillsView = quad.angle == 0.0F && std::fabs(quad.x - view_.x) <= kSlack &&
                           std::fabs(quad.y - viewTop) <= kSlack && std::fabs(quad.w - view_.w) <= kSlack &&
                           std::fabs(quad.h - view_.h) <= kSlack;
    if (fillsView && width <= region.w && height <= region.h && (width < region.w || height < region.h)) {
        textures_.FitTo(texture, width, height);
        return {0, 0, width, height};
    }
    if (picture.width != region.w || picture.height != region.h) {
        textures_.FitTo(texture, 0, 0);  // fitted before (a larger view now)
    }
    return region;
}

void SdlSceneDrawer::AddPicture(const SdlPicture& picture, const PixelBox& region, const Quad& quad, Color tint,
                                bool opaqueRegion, const void* owner, bool nearest, const Sprite* sprite,
                                bool particle) {
    // A sprite's picture may wait for its upload until the frame is known to show it.
    if ((picture.texture == nullptr && sprite == nullptr) || tint.a <= 0.0F || !Visible(quad)) {
        return;
    }
    DrawCommand command;
    command.picture = &picture;
    command.serial = picture.serial;
    command.region = region;
    command.quad = quad;
    command.tint = tint;
    command.opaqueRegion = opaqueRegion;
    command.owner = owner;
    command.nearest = nearest;
    command.sprite = sprite;
    command.particle = particle;
    out_->push_back(command);
}

void SdlSceneDrawer::AddFill(const Quad& quad, Color color) {
    if (color.a <= 0.0F || !Visible(quad)) {
        return;
    }
    DrawCommand command;
    command.op = DrawCommand::Op::Fill;
    command.quad = quad;
    command.tint = color;
    out_->push_back(command);
}

void SdlSceneDrawer::ListSprite(const SpriteRenderer& renderer) {
    const Sprite* sprite = renderer.sprite.get();
    if (sprite == nullptr) {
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
    const Quad quad{anchor.x - pivotX, anchor.y - pivotY, width, height, pivotX, pivotY, -t.rotationZ(), flipX, flipY};
    if (quad.angle == 0.0F) {
        if (const std::optional<Color> solid = sprite->solidColor()) {
            // A popup's dim, say: SDL's software renderer first scales a blended picture
            // into a copy as large as the draw, megabytes for one that covers the screen.
            AddFill(quad, Multiply(*solid, renderer.color));
            return;  // its picture is not needed
        }
    }
    const SdlPicture* picture = textures_.Reserve(sprite->texture(), frame_);
    if (picture == nullptr) {
        return;
    }
    AddPicture(*picture, FitToView(*sprite, *picture, quad, BoxOf(sprite->region())), quad, renderer.color, false,
               &renderer, false, sprite);
}

void SdlSceneDrawer::ListParticles(const ParticleSystem& system) {
    const Sprite* sprite =
        system.material != nullptr && system.material->sprite ? system.material->sprite.get() : system.sprite.get();
    const Color materialTint = system.material != nullptr ? system.material->color : Color::White();
    const SdlPicture* picture = sprite != nullptr ? textures_.Reserve(sprite->texture(), frame_) : &textures_.softDot();
    if (picture == nullptr) {
        return;
    }
    PixelBox region{0, 0, SdlTextureCache::kSoftDotSize, SdlTextureCache::kSoftDotSize};
    float aspect = 1.0F;
    if (sprite != nullptr) {
        region = BoxOf(sprite->region());
        aspect = region.w > 0 ? static_cast<float>(region.h) / static_cast<float>(region.w) : 1.0F;
    }
    for (const Particle& particle : system.particles()) {
        const Color tint = Multiply(particle.color, materialTint);
        if (TooFaintToSee(tint)) {
            continue;
        }
        // Sparks live a fraction of a second and change size every frame: in software they
        // are scaled without filtering, straight from the sheet, never kept per size.
        float width = particle.size * worldPixelsPerUnit_;
        float height = width * aspect;
        if (software_) {
            width = std::round(width);
            height = std::round(height);
        }
        const Vector2 anchor = WorldToSdl(system.ParticleWorldPosition(particle));
        AddPicture(*picture, region,
                   {anchor.x - width * 0.5F, anchor.y - height * 0.5F, width, height, width * 0.5F, height * 0.5F,
                    -particle.rotation},
                   tint, false, nullptr, software_, sprite, true);
    }
}

float SdlSceneDrawer::RenderScale(const void* owner, float scale) {
    labelScales_.emplace_back(owner, scale);
    const auto last = std::find_if(lastLabelScales_.begin(), lastLabelScales_.end(),
                                   [owner](const auto& seen) { return seen.first == owner; });
    // Growing or shrinking (or just shown at a scale of its own, as a popping text starts):
    // rendered once at its own size and drawn scaled, instead of a new picture (and a font
    // opened) for every size it passes through. Once its scale holds it is rendered at it.
    constexpr float kSteady = 1e-4F;
    const float since = last != lastLabelScales_.end() ? last->second : 1.0F;
    return std::fabs(since - scale) > kSteady ? 1.0F : scale;
}

void SdlSceneDrawer::ListLabel(const TextLabel& label) {
    if (label.text.empty() || label.fontSize <= 0.0F) {
        return;
    }
    const Transform& t = label.transform();
    const float scale = std::fabs(t.lossyScale().y);
    const float rendered = RenderScale(&label, scale);
    const float pixelSize = label.fontSize / kCapHeightPerEm * worldPixelsPerUnit_ * rendered;
    DeferText({&label,
               {label.text, pixelSize, 0, label.bold, label.alignment, label.color, label.outlineColor},
               WorldToSdl(t.position()),
               AlignFactor(label.alignment),
               -t.rotationZ(),
               label.color.a,
               rendered > 0.0F ? scale / rendered : 0.0F});
}

void SdlSceneDrawer::DeferText(const PendingText& text) {
    DrawCommand placeholder;
    placeholder.op = DrawCommand::Op::Text;
    placeholder.serial = pendingTexts_.size();
    pendingTexts_.push_back(text);
    out_->push_back(placeholder);
}

void SdlSceneDrawer::SetTexts(DrawList& list) {
    if (pendingTexts_.empty()) {
        return;
    }
    withTexts_.clear();
    out_ = &withTexts_;
    for (const DrawCommand& command : list) {
        if (command.op != DrawCommand::Op::Text) {
            withTexts_.push_back(command);
            continue;
        }
        const PendingText& pending = pendingTexts_[command.serial];
        if (const SdlTextCache::Text* text = texts_.TextFor(pending.owner, pending.request, frame_)) {
            ListText(*text, pending.anchor, pending.anchorX, pending.angle, pending.alpha, pending.drawScale);
        }
    }
    out_ = nullptr;
    list.swap(withTexts_);
}

void SdlSceneDrawer::ListText(const SdlTextCache::Text& text, Vector2 anchor, float anchorX, float angle, float alpha,
                              float drawScale) {
    // Whole pixels, so the glyphs land on the pixel grid as they were rendered. An outline
    // widens the picture by its width on every side.
    const auto pad = static_cast<float>(text.outline);
    const auto width = static_cast<float>(text.width);
    const auto height = static_cast<float>(text.height);
    const float pivotX = (std::round(anchorX * width) + pad) * drawScale;
    const float pivotY = (std::round(height * 0.5F) + pad) * drawScale;
    const float left = std::round(anchor.x) - pivotX;
    const float top = std::round(anchor.y) - pivotY;
    for (const SdlTextCache::Piece& piece : text.pieces) {
        const PixelBox& r = piece.region;
        const float w = (r.w > 0 ? static_cast<float>(r.w) : width + 2.0F * pad) * drawScale;
        const float h = (r.w > 0 ? static_cast<float>(r.h) : height + 2.0F * pad) * drawScale;
        const float dx = static_cast<float>(piece.x) * drawScale;
        const float dy = static_cast<float>(piece.y) * drawScale;
        // Every piece turns about the text's own turning point.
        AddPicture(*piece.picture, r, {left + dx, top + dy, w, h, pivotX - dx, pivotY - dy, angle},
                   Color{1.0F, 1.0F, 1.0F, alpha}, false, nullptr);
    }
}

void SdlSceneDrawer::ListCanvasTree(const GameObject& object) {
    if (!object.activeInHierarchy()) {
        return;
    }
    for (const auto& component : object.components()) {
        if (!component->isActiveAndEnabled()) {
            continue;
        }
        if (component->Is(ComponentKind::Image)) {
            ListImage(static_cast<const UIImage&>(*component));
        } else if (component->Is(ComponentKind::Text)) {
            ListUIText(static_cast<const UIText&>(*component));
        }
    }
    for (const Transform* child : object.transform().children()) {
        ListCanvasTree(child->gameObject());
    }
}

void SdlSceneDrawer::ListImage(const UIImage& image) {
    const float fill = std::clamp(image.fillAmount, 0.0F, 1.0F);
    if (fill <= 0.0F) {
        return;
    }
    const Canvas* canvas = image.canvas();
    const float scale = view_.h / Canvas::kReferenceHeight;
    const Vector2 center = ReferenceToSdl(image.ReferenceCenter());
    Vector2 box = image.ReferenceSize() * scale;
    const Sprite* sprite = image.sprite.get();
    const SdlPicture* picture = sprite != nullptr ? textures_.Reserve(sprite->texture(), frame_) : &textures_.white();
    if (picture == nullptr) {
        return;
    }
    PixelBox region{0, 0, 1, 1};
    const bool sliced =
        image.type == UIImage::Type::Sliced && sprite != nullptr && !sprite->border().empty() && fill >= 1.0F;
    if (sprite != nullptr) {
        region = BoxOf(sprite->region());
        if (image.preserveAspect && !sliced && region.w > 0 && region.h > 0) {
            const float fit = std::min(box.x / static_cast<float>(region.w), box.y / static_cast<float>(region.h));
            box = {static_cast<float>(region.w) * fit, static_cast<float>(region.h) * fit};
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
        AddFill(quad, tint);  // a plain panel: no picture to stretch
        return;
    }
    if (sliced) {
        // A sprite pixel of the border is a reference unit, scaled with the element.
        const Vector2 unit{SafeDivide(box.x, std::fabs(image.size.x)), SafeDivide(box.y, std::fabs(image.size.y))};
        std::array<SdlSlices::Piece, SdlSlices::kMaxPieces> pieces;
        const std::size_t count = SdlSlices::Cut(region, sprite->border(), quad, unit, pieces);
        for (std::size_t i = 0; i < count; ++i) {
            // Each piece keeps a scaled picture of its own: it is owned by a byte of the image.
            static_assert(sizeof(UIImage) >= SdlSlices::kMaxPieces);
            const void* owner = static_cast<const char*>(static_cast<const void*>(&image)) + i;
            AddPicture(*picture, pieces[i].source, pieces[i].quad, tint, false, owner, false, sprite);
        }
        return;
    }
    AddPicture(*picture, sprite != nullptr && fill >= 1.0F ? FitToView(*sprite, *picture, quad, region) : region, quad,
               tint, sprite == nullptr, sprite != nullptr ? &image : nullptr, false, sprite);
}

void SdlSceneDrawer::ListUIText(const UIText& element) {
    if (element.text.empty() || element.fontSize <= 0.0F) {
        return;
    }
    const Canvas* canvas = element.canvas();
    const float scale = view_.h / Canvas::kReferenceHeight;
    const Vector3 relative = ScaleOnCanvas(element, canvas);
    const Vector2 center = ReferenceToSdl(element.ReferenceCenter());
    const Vector2 box = element.ReferenceSize() * scale;
    // A card that scales in scales its texts: as with a label, each is rendered once and
    // drawn scaled while its scale changes, and rendered again once the scale holds.
    const float relativeScale = std::fabs(relative.y);
    const float rendered = RenderScale(&element, relativeScale);
    const float drawScale = rendered > 0.0F ? relativeScale / rendered : 0.0F;
    const float pixelSize = element.fontSize * scale * rendered;
    const Color color = Multiply(element.color, element.tint());
    const float anchorX = AlignFactor(element.alignment);
    DeferText({&element,
               {element.text, pixelSize, static_cast<int>(drawScale > 0.0F ? box.x / drawScale : box.x), element.bold,
                element.alignment, color, element.outlineColor},
               {center.x + (anchorX - 0.5F) * box.x, center.y},
               anchorX,
               -TurnOnCanvas(element, canvas),
               color.a,
               drawScale});
}

}  // namespace engine
