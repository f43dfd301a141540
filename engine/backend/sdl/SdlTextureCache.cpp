/*
 * Keeps one SDL texture for each engine Texture, found by its id, and decides when its memory goes
 * back. Reserve lists a picture for a frame and gives its size without needing pixels; Upload
 * makes the texture afterwards and relies on the frame Reserve noted. The sweeps compare two
 * clocks in each entry, when it was last listed and when it was last drawn, with the current
 * frame. A swept entry loses its texture but stays, so the picture can be uploaded again;
 * DropUnused erases it once the engine Texture itself is gone.
 */
#include "engine/backend/sdl/SdlTextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Debug.h"
#include "engine/HeapTuning.h"
#include "engine/Texture.h"
#include "engine/backend/sdl/SdlImageIO.h"

namespace engine {

namespace {
// Adding a half rounds to the nearest byte: 0.5 gives 128, not 127.
std::uint8_t AlphaByte(float alpha) { return static_cast<std::uint8_t>(std::clamp(alpha, 0.0F, 1.0F) * 255.0F + 0.5F); }

// A white disc whose alpha alone gives it shape: solid out to half the radius, then fading evenly
// to nothing at the rim. At three quarters of the radius the falloff is 0.25, which doubles to an
// alpha of 0.5. The caller owns the surface.
SDL_Surface* MakeSoftDot(int size) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    const float radius = static_cast<float>(size) * 0.5F;
    for (int y = 0; y < size; ++y) {
        // Rows are stepped by the pitch, as SDL may pad them beyond the width.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5F - radius) / radius;
            const float dy = (static_cast<float>(y) + 0.5F - radius) / radius;
            const float falloff = std::clamp(1.0F - std::sqrt(dx * dx + dy * dy), 0.0F, 1.0F);
            row[x * 4 + 0] = 255;
            row[x * 4 + 1] = 255;
            row[x * 4 + 2] = 255;
            row[x * 4 + 3] = AlphaByte(std::min(1.0F, falloff * 2.0F));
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

// Takes over the surface and frees it. A null surface gives an empty picture, so a failed Make
// call can be passed straight in.
SdlPicture PictureOf(SDL_Renderer* renderer, SDL_Surface* surface, bool opaque) {
    SdlPicture picture;
    if (surface == nullptr) {
        return picture;
    }
    picture.texture = SdlImageIO::TextureFromSurface(renderer, surface);
    picture.serial = SdlPicture::NextSerial();
    picture.width = surface->w;
    picture.height = surface->h;
    picture.opaque = opaque;
    SDL_FreeSurface(surface);
    return picture;
}
}  // namespace

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, bool releasePixels)
    : renderer_(renderer), releasePixels_(releasePixels) {
    white_ = PictureOf(renderer_, MakeWhite(), true);
    softDot_ = PictureOf(renderer_, MakeSoftDot(kSoftDotSize), false);
}

SdlTextureCache::~SdlTextureCache() {
    for (auto& [id, upload] : uploads_) {
        SDL_DestroyTexture(upload.picture.texture);
    }
    // These two live outside uploads_, so no sweep touches them. The renderer has to outlive the
    // cache, since destroying it frees its textures as well.
    SDL_DestroyTexture(white_.texture);
    SDL_DestroyTexture(softDot_.texture);
}

// The texture must not be null. The entry only watches its source and does not keep it alive,
// which is how DropUnused can tell that the game let go of it.
SdlTextureCache::Upload_& SdlTextureCache::EntryFor(const std::shared_ptr<Texture>& texture) {
    auto [it, inserted] = uploads_.try_emplace(texture->id());
    Upload_& entry = it->second;
    if (inserted) {
        entry.source = texture;
        // The serial stays through evictions: the pixels that come back are the same.
        entry.picture.serial = SdlPicture::NextSerial();
        entry.picture.width = texture->width();
        entry.picture.height = texture->height();
    }
    return entry;
}

// The picture returned may still have a null texture; its size and serial are already valid. A
// texture that failed to upload answers null until FitTo changes its size.
const SdlPicture* SdlTextureCache::Reserve(const std::shared_ptr<Texture>& texture, std::uint64_t frame) {
    if (!texture) {
        return nullptr;
    }
    Upload_& entry = EntryFor(texture);
    entry.lastUsed = frame;
    return entry.failed ? nullptr : &entry.picture;
}

const SdlPicture* SdlTextureCache::Upload(const std::shared_ptr<Texture>& texture) {
    if (!texture) {
        return nullptr;
    }
    Upload_& entry = EntryFor(texture);
    if (entry.picture.texture != nullptr || entry.failed) {
        return entry.failed ? nullptr : &entry.picture;
    }
    // Reserve marked the entry as used in this frame.
    if (EvictIdleBigUploads(entry.lastUsed, kEvictBeforeUploadFrames, false)) {
        HeapTuning::GiveBackFreePages();
    }
    // Room is made before the new pixels are created, so that old and new do not sit in memory
    // together.
    GiveBackHeldBeforeNewPixels(entry.lastUsed);
    if (auto* surface = static_cast<SDL_Surface*>(texture->nativeSurface()); surface != nullptr) {
        entry.picture.texture = entry.fitWidth > 0 ? SdlImageIO::ScaledTextureFromSurface(
                                                         renderer_, surface, entry.fitWidth, entry.fitHeight)
                                                   : SdlImageIO::TextureFromSurface(renderer_, surface);
    }
    if (entry.picture.texture == nullptr) {
        // Kept as failed, so the failure is reported once.
        entry.failed = true;
        Debug::LogError(std::string("cannot upload a texture: ") + SDL_GetError());
        return nullptr;
    }
    entry.picture.opaque = texture->opaque();
    // A fresh upload counts as drawn now; otherwise the old draw time of a picture coming back
    // could have it swept again at once.
    entry.lastDrawn = entry.lastUsed;
    // Only a first upload counts as a new big picture. One that was evicted and returns leaves
    // lastBigUpload_ alone.
    if (Big(entry.picture) && !entry.uploadedBefore) {
        lastBigUpload_ = entry.lastUsed;
    }
    entry.uploadedBefore = true;
    if (releasePixels_) {
        texture->ReleasePixels();  // the renderer's copy is the one that is drawn
    }
    return &entry.picture;
}

// A width and height of 0 mean the texture's own size. A change drops the present texture and
// clears an earlier failure, so the next Upload tries again at the new size; asking for the same
// size twice costs nothing.
void SdlTextureCache::FitTo(const std::shared_ptr<Texture>& texture, int width, int height) {
    Upload_& entry = EntryFor(texture);
    if (entry.fitWidth == width && entry.fitHeight == height) {
        return;
    }
    if (entry.picture.texture != nullptr) {
        GiveBack(entry);
    }
    entry.failed = false;
    entry.fitWidth = width;
    entry.fitHeight = height;
    entry.picture.width = width > 0 ? width : texture->width();
    entry.picture.height = height > 0 ? height : texture->height();
    entry.picture.serial = SdlPicture::NextSerial();  // other pixels than before
}

// Two sweeps: pictures idle for too long lose their texture but keep their entry, while entries
// whose source has died are erased. Pages are handed back once, after both.
void SdlTextureCache::DropUnused(std::uint64_t frame) {
    bool dropped = EvictIdleBigUploads(frame, kEvictAfterFrames, true);
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.source.expired()) {
            dropped = dropped || it->second.picture.texture != nullptr;
            SDL_DestroyTexture(it->second.picture.texture);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
    if (dropped) {
        HeapTuning::GiveBackFreePages();
    }
}

// With no idle frames allowed, a big picture last listed in frame 500 goes in frame 501. The
// frame's Reserve calls must come first, or pictures it is about to show would look unlisted.
void SdlTextureCache::GiveBackUnlisted(std::uint64_t frame) {
    if (EvictIdleBigUploads(frame, 0, false)) {
        HeapTuning::GiveBackFreePages();
    }
}

void SdlTextureCache::GiveBackRarelyShownUnlisted(std::uint64_t frame) {
    if (EvictIdleBigUploads(frame, 0, false, /*bigOnes=*/false)) {
        HeapTuning::GiveBackFreePages();
    }
}

// A picture that Reserve lists but this does not mark is on screen only through a layer's copy;
// the growing gap between its two times is what EvictHeldOnly looks for. Textures without an entry
// are ignored.
void SdlTextureCache::MarkDrawn(const std::shared_ptr<Texture>& texture, std::uint64_t frame) {
    if (const auto it = uploads_.find(texture->id()); it != uploads_.end()) {
        it->second.lastDrawn = frame;
    }
}

void SdlTextureCache::GiveBack(Upload_& entry) {
    SDL_DestroyTexture(entry.picture.texture);
    entry.picture.texture = nullptr;  // made again, from the file, when drawn next
    entry.composited = false;         // and the compositor's copy goes with its next sweep
}

// Takes the texture from entries idle for more than idleFrames and answers whether any went.
// `drawn` measures big pictures from their last draw instead of their last listing; without
// `bigOnes` only rarely shown ones can go.
bool SdlTextureCache::EvictIdleBigUploads(std::uint64_t frame, std::uint64_t idleFrames, bool drawn, bool bigOnes) {
    bool evicted = false;
    for (auto& [id, entry] : uploads_) {
        // Asked of the texture, not kept from its last listing: the game marks a sheet as
        // shown rarely once it stops showing it (the effects, when the game has ended).
        const std::shared_ptr<const Texture> source = entry.source.lock();
        const bool rarely = source != nullptr && source->shownRarely();
        // A rarely shown picture goes by when it was last listed: only big ones are told
        // apart by what the layer holds.
        const std::uint64_t last = drawn && !rarely ? entry.lastDrawn : entry.lastUsed;
        // The limit is added to the last use rather than subtracting frames, because an unsigned
        // difference would wrap to a huge idle time if the last use were later than `frame`.
        if (HeldEntry(entry) && ((bigOnes && Big(entry.picture)) || rarely) && frame > last + idleFrames) {
            GiveBack(entry);
            evicted = true;
        }
    }
    return evicted;
}

bool SdlTextureCache::GoesWhenOnlyHeld(const SdlPicture& picture, const Texture& texture) {
    return Pixels(picture) >= kEvictHeldFromPixels || texture.resting();
}

bool SdlTextureCache::EvictHeldOnly(std::uint64_t frame, std::uint64_t idleFrames) {
    bool evicted = false;
    for (auto& [id, entry] : uploads_) {
        // Only pictures listed in this very frame count here; unlisted ones are left to
        // EvictIdleBigUploads. The entry Upload is working on has no texture yet, so it is passed
        // over.
        if (entry.picture.texture == nullptr || entry.lastUsed != frame || frame <= entry.lastDrawn + idleFrames) {
            continue;
        }
        const std::shared_ptr<const Texture> source = entry.source.lock();
        if (source != nullptr && GoesWhenOnlyHeld(entry.picture, *source)) {
            GiveBack(entry);
            evicted = true;
        }
    }
    return evicted;
}

void SdlTextureCache::GiveBackHeldBeforeNewPixels(std::uint64_t frame) {
    if (EvictHeldOnly(frame, kEvictHeldBeforeUploadFrames)) {
        HeapTuning::GiveBackFreePages();
    }
}

void SdlTextureCache::GiveBackHeldOnly(std::uint64_t frame) {
    if (EvictHeldOnly(frame, kEvictHeldAfterFrames)) {
        HeapTuning::GiveBackFreePages();
    }
}

bool SdlTextureCache::Uploaded(const Texture& texture) const {
    const auto it = uploads_.find(texture.id());
    return it != uploads_.end() && it->second.picture.texture != nullptr;
}

// The flag makes the release happen once for each compositor copy; GiveBack clears it, so a copy
// made later releases the pixels again.
void SdlTextureCache::MarkComposited(const std::shared_ptr<Texture>& texture) {
    Upload_& entry = EntryFor(texture);
    if (entry.composited) {
        return;
    }
    entry.composited = true;
    if (releasePixels_) {
        texture->ReleasePixels();  // the compositor's copy is the one that is drawn
    }
}

bool SdlTextureCache::Held(const Texture& texture) const {
    const auto it = uploads_.find(texture.id());
    return it != uploads_.end() && HeldEntry(it->second);
}

// Counts four bytes a pixel for live textures only. Evicted and failed entries add nothing, and
// the white and soft dot pictures are left out.
std::size_t SdlTextureCache::uploadedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [id, entry] : uploads_) {
        bytes += entry.picture.texture != nullptr ? static_cast<std::size_t>(Pixels(entry.picture)) * 4U : 0U;
    }
    return bytes;
}

std::size_t SdlTextureCache::uploadedCount() const {
    std::size_t count = 0;
    for (const auto& [id, entry] : uploads_) {
        count += entry.picture.texture != nullptr ? 1 : 0;
    }
    return count;
}

}  // namespace engine
