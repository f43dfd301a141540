#include "engine/backend/sdl/SdlSceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/HeapTuning.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteSheet.h"
#include "engine/StartupTimeline.h"
#include "engine/TextMetrics.h"
#include "engine/backend/sdl/SdlPainter.h"
#include "engine/backend/sdl/SdlSceneDrawer.h"
#include "engine/backend/sdl/SdlTextCache.h"
#include "engine/backend/sdl/SdlTextureCache.h"

namespace engine {

namespace {
// Kept pictures, text and uploads of dead textures are looked over this often.
constexpr std::uint64_t kSweepEveryFrames = 60;

bool SameLists(const DrawList& a, const DrawList& b) { return a.size() == b.size() && CommonPrefix(a, b) == a.size(); }

// Whether a command hides the whole game view beneath it. Its edges may fall short of the
// view's by less than half a pixel: no pixel centre shows through there.
bool CoversView(const DrawCommand& command, const SDL_Rect& view) {
    constexpr float kSlack = 0.49F;
    const Quad& q = command.quad;
    if (command.tint.a < 1.0F || q.angle != 0.0F || q.x > static_cast<float>(view.x) + kSlack ||
        q.y > static_cast<float>(view.y) + kSlack || q.x + q.w < static_cast<float>(view.x + view.w) - kSlack ||
        q.y + q.h < static_cast<float>(view.y + view.h) - kSlack) {
        return false;
    }
    if (command.op == DrawCommand::Op::Fill) {
        return true;
    }
    // Asking a sprite decodes its picture: only a picture this frame shows is asked.
    return command.sprite != nullptr ? command.sprite->opaque() : command.opaqueRegion;
}

// How many leading commands an opaque cover over the whole view hides (the game beneath the
// splash, say); none when there is no cover, or when the board's own backdrop, first in the
// list, is the one.
std::size_t CoveredCount(const DrawList& list, const SDL_Rect& view) {
    for (std::size_t i = list.size(); i-- > 0;) {
        if (CoversView(list[i], view)) {
            return i;
        }
    }
    return 0;
}
}  // namespace

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, bool releasePixels)
    : renderer_(renderer), releasePixels_(releasePixels) {
    SDL_RendererInfo info;
    const bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    textures_ = std::make_unique<SdlTextureCache>(renderer_, releasePixels);
    texts_ = std::make_unique<SdlTextCache>(renderer_);
    drawer_ = std::make_unique<SdlSceneDrawer>(*textures_, *texts_, software);
    painter_ = std::make_unique<SdlPainter>(renderer_, software);
    painter_->SetUploader([this](const DrawCommand& command) {
        return command.sprite != nullptr && textures_->Upload(command.sprite->texture()) != nullptr;
    });
}

SdlSceneRenderer::~SdlSceneRenderer() = default;

bool SdlSceneRenderer::Draw(const Scene& scene) {
    ++frame_;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width != outputWidth_ || height != outputHeight_) {
        invalid_ = true;
    }
    outputWidth_ = width;
    outputHeight_ = height;
    const Camera* camera = drawer_->List(scene, width, height, frame_, list_);
    view_ = drawer_->view();
    const Color background = camera != nullptr ? camera->backgroundColor : kLetterboxColor;
    // Nothing spills out of the game view; the bars go on last, outside it.
    const SDL_Rect viewPixels{static_cast<int>(std::lround(view_.x)),
                              static_cast<int>(std::lround(static_cast<float>(height) - view_.y - view_.h)),
                              static_cast<int>(std::lround(view_.w)), static_cast<int>(std::lround(view_.h))};
    if (const std::size_t covered = CoveredCount(list_, viewPixels); covered > 0) {
        ReadyCovered(covered);
        list_.erase(list_.begin(), list_.begin() + static_cast<std::ptrdiff_t>(covered));
        lastUnsettled_ = frame_;
    }
    drawer_->SetTexts(list_);

    const bool unchanged = !invalid_ && background == drawnBackground_ && SameLists(list_, drawn_);
    if (!unchanged) {
        // A card's pictures come up as its dim does: the top it makes go leaves them room.
        painter_->DropTopUnderShade(list_, viewPixels, width, height);
    }
    // After listing: everything this frame shows has been marked as used. A frame left as
    // it was still shows what it drew, past what its layer held.
    const std::size_t held = unchanged ? drawnHeld_ : painter_->HeldCommands(list_, background, width, height);
    MarkDrawn(list_, held);
    textures_->GiveBackHeldOnly(frame_);
    textures_->GiveBackRarelyShownUnlisted(frame_);
    if (frame_ % kSweepEveryFrames == 0) {
        if (texts_->DropStale(frame_)) {
            // A card's texts and fonts lie among the heap's small blocks: their pages go back
            // only when asked for.
            HeapTuning::GiveBackFreePages();
        }
        TextMetrics::CloseUnusedFonts();  // layout measures again at its next change
        textures_->DropUnused(frame_);
        painter_->DropStale(frame_, [this](const Texture& texture) { return textures_->Held(texture); });
    }
    const Settling settling = Settle();
    if (unchanged) {
        // The time this frame did not need; like any readying, once the screen has settled.
        if (settling.settled) {
            texts_->BuildAtlasAhead(frame_);
        }
        if (settling.readyAhead) {
            UploadAhead(scene);
        }
        return false;
    }
    UploadShown(held);
    painter_->SetLayersMayGrow(settling.settled);
    painter_->Paint(list_, background, viewPixels, width, height, frame_, invalid_);
    DrawBars();
    // The pointers inside are only good for this frame; the copy is compared by value.
    drawn_.swap(list_);
    drawnHeld_ = held;
    drawnBackground_ = background;
    invalid_ = false;
    if (++drawnFrames_ == 1) {
        StartupTimeline::Mark("first frame drawn");
    }
    return true;
}

SdlSceneRenderer::Settling SdlSceneRenderer::Settle() {
    const std::uint64_t settledFor = SettledFor();
    const Settling settling{settledFor >= kSettleFrames, settledFor >= kReadyAheadFrames};
    if (settling.settled && !settled_) {
        // The screen that went (the splash, the home screen) goes now, before new layers
        // and the sheets readied ahead come up beside it.
        textures_->GiveBackUnlisted(frame_);
    }
    settled_ = settling.settled;
    if (settling.readyAhead && !smallSheetsAhead_) {
        // The small sheets get ready on the side: no first effect or praise then waits for
        // its decode in the middle of a move.
        smallSheetsAhead_ = true;
        textures_->GiveBackHeldBeforeNewPixels(frame_);  // their pixels come in beside the rest
        SpriteSheet::DecodeSmallAhead(SdlTextureCache::kEvictFromPixels);
    }
    return settling;
}

std::uint64_t SdlSceneRenderer::SettledFor() const {
    std::optional<std::uint64_t> last = lastUnsettled_;
    if (const std::optional<std::uint64_t> upload = textures_->lastBigUpload(); upload && (!last || *upload > *last)) {
        last = upload;
    }
    return last ? frame_ - *last : std::numeric_limits<std::uint64_t>::max();
}

void SdlSceneRenderer::UploadShown(std::size_t held) {
    std::size_t index = 0;
    // A burst's particles share their sheet's picture: once one of them is known to be drawn
    // from the compositor's copy, the rest of them are, and nothing is looked up again.
    const SdlPicture* particlesFromCopy = nullptr;
    std::erase_if(list_, [this, held, &index, &particlesFromCopy](DrawCommand& command) {
        if (command.sprite == nullptr) {
            ++index;
            return false;
        }
        // The entry was reserved while listing: only a picture not on the renderer yet is
        // looked up again. One the layer holds waits until the layer is drawn again.
        if (index++ >= held && command.picture->texture == nullptr &&
            !(command.particle && command.picture == particlesFromCopy)) {
            if (painter_->DrawsFromCopy(command)) {
                particlesFromCopy = command.particle ? command.picture : particlesFromCopy;
                textures_->MarkComposited(command.sprite->texture());
            } else {
                painter_->BeforeUpload(command);
                if (textures_->Upload(command.sprite->texture()) == nullptr) {
                    return true;  // reported once by the cache; later frames leave it out
                }
            }
        }
        command.opaqueRegion = command.sprite->opaque();
        return false;
    });
}

// A frame with nothing to draw readies one small picture the game will soon draw: a sheet
// the scene's particles draw from (only the compositor's copy, on a window it draws onto;
// else uploaded with the copy taken before the upload lets the pixels go), else any small
// sheet loaded. One not decoded yet is sent to the background decoders; one decoded is
// uploaded. A move's first effects and praise, or a piece's first highlight, then decode and
// upload nothing in the middle of the move.
void SdlSceneRenderer::UploadAhead(const Scene& scene) {
    const auto wanted = [this](const Texture& texture) {
        return static_cast<std::uint64_t>(texture.width()) * static_cast<std::uint64_t>(texture.height()) <
                   SdlTextureCache::kEvictFromPixels &&
               !texture.shownRarely() && !textures_->Held(texture);
    };
    // True when the texture is decoded and so can be uploaded now.
    const auto decoded = [](Texture& texture) {
        if (texture.holdsPixels()) {
            return true;
        }
        texture.DecodeAhead();
        return false;
    };
    std::shared_ptr<Texture> particles;
    scene.ForEachOf<ParticleSystem>([&](const ParticleSystem& system) {
        const SpritePtr& sprite = system.material != nullptr ? system.material->sprite : system.sprite;
        const std::shared_ptr<Texture>* texture = sprite != nullptr ? &sprite->texture() : nullptr;
        if (particles == nullptr && texture != nullptr && *texture && wanted(**texture) && decoded(**texture)) {
            particles = *texture;
        }
    });
    if (particles != nullptr) {
        if (painter_->KeepParticleSheet(particles)) {
            textures_->MarkComposited(particles);  // only the compositor draws particles
        } else {
            textures_->Upload(particles);
        }
        return;
    }
    if (const std::shared_ptr<Texture> sheet =
            SpriteSheet::FirstTexture([&](Texture& texture) { return wanted(texture) && decoded(texture); })) {
        textures_->Upload(sheet);
    }
}

// What a cover hides is neither drawn nor, in the frame it hides, uploaded: the first frame
// waits for no decode beneath the splash. Its pictures are decoded ahead on background
// threads, so they are ready when the cover goes. On the window, where an upload lets go of
// the decoded pixels, they are decoded one at a time, and each is uploaded on the next frame
// after its decode: the frame the cover goes in then uploads nothing, and no picture's
// decoded pixels and uploaded copy are ever held beside the others' decoded pixels (the
// board's backdrop, its frame and its sheets, all decoded beneath the splash). An uploaded
// picture counts as drawn while it is hidden: it is shown the moment the cover goes.
void SdlSceneRenderer::ReadyCovered(std::size_t covered) {
    bool uploaded = false;
    for (std::size_t i = 0; i < covered; ++i) {
        const DrawCommand& command = list_[i];
        if (command.sprite == nullptr) {
            continue;
        }
        const std::shared_ptr<Texture>& texture = command.sprite->texture();
        if (command.picture->texture != nullptr) {
            textures_->MarkDrawn(texture, frame_);
            continue;
        }
        if (!releasePixels_) {
            texture->DecodeAhead();
            continue;
        }
        if (!uploaded && drawnFrames_ > 0 && texture->holdsPixels()) {
            painter_->BeforeUpload(command);
            uploaded = textures_->Upload(texture) != nullptr;  // marked drawn by the upload
            continue;
        }
        texture->DecodeAhead();
        return;  // the next one waits for this decode
    }
}

void SdlSceneRenderer::MarkDrawn(const DrawList& list, std::size_t held) {
    for (std::size_t i = held; i < list.size(); ++i) {
        const DrawCommand& command = list[i];
        if (command.sprite != nullptr &&
            SdlTextureCache::GoesWhenOnlyHeld(*command.picture, *command.sprite->texture())) {
            textures_->MarkDrawn(command.sprite->texture(), frame_);
        }
    }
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
    SDL_SetRenderDrawColor(renderer_, ChannelByte(kLetterboxColor.r), ChannelByte(kLetterboxColor.g),
                           ChannelByte(kLetterboxColor.b), 255);
    SDL_RenderFillRects(renderer_, bars, count);
}

void SdlSceneRenderer::TargetsLost() {
    painter_->DropTargets();
    invalid_ = true;
}

void SdlSceneRenderer::DeviceLost() {
    SDL_RendererInfo info;
    const bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    painter_ = std::make_unique<SdlPainter>(renderer_, software);
    painter_->SetCompositing(compositing_);
    drawer_.reset();
    texts_ = std::make_unique<SdlTextCache>(renderer_);
    textures_ = std::make_unique<SdlTextureCache>(renderer_, releasePixels_);
    drawer_ = std::make_unique<SdlSceneDrawer>(*textures_, *texts_, software);
    drawn_.clear();
    invalid_ = true;
}

void SdlSceneRenderer::SetCompositing(bool enabled) {
    compositing_ = enabled;
    painter_->SetCompositing(enabled);
    invalid_ = true;
}

SdlImageIO::SurfacePtr SdlSceneRenderer::ReadFrame(std::string* error) const {
    return SdlImageIO::ReadFrame(renderer_, error);
}

std::size_t SdlSceneRenderer::cachedTextureCount() const { return textures_->size(); }
std::size_t SdlSceneRenderer::uploadedTextureCount() const { return textures_->uploadedCount(); }
std::size_t SdlSceneRenderer::uploadedTextureBytes() const { return textures_->uploadedBytes(); }
std::size_t SdlSceneRenderer::cachedTextCount() const { return texts_->textCount(); }
std::size_t SdlSceneRenderer::preparedSpriteCount() const { return painter_->preparedCount(); }
std::size_t SdlSceneRenderer::openFontCount() const { return texts_->openFontCount(); }
std::uint64_t SdlSceneRenderer::renderedTexts() const { return texts_->renderedTexts(); }
std::size_t SdlSceneRenderer::textAtlasCount() const { return texts_->atlasCount(); }
std::size_t SdlSceneRenderer::layerCommands() const { return painter_->layerCommands(); }
std::uint64_t SdlSceneRenderer::layerRedraws() const { return painter_->layerRedraws(); }
std::size_t SdlSceneRenderer::compositorBytes() const { return painter_->compositorBytes(); }

}  // namespace engine
