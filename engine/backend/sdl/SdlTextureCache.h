// The renderer's copies of engine textures. A texture listed for a frame gets its entry (a
// serial, its size) at once and is uploaded only once the frame is known to show it; an
// upload lets go of the pixels in memory when the file can give them back. A big upload (the
// splash art, a popup's art) not drawn for kEvictAfterFrames frames is given back to the
// renderer and made again, from the file, when it is drawn next, and so is one shown rarely
// (the chest popup's art); other small ones (effects, praise) stay, as they come and go with
// every move; uploads of textures that no longer exist are dropped.
// Memory peaks when new pictures arrive while the last screen's are still held (the home
// screen's sheet as the first move's effects come up), so before any new upload the big ones
// not drawn for kEvictBeforeUploadFrames already go. An upload of a megabyte or more that is
// listed but only copied from the renderer's cached layer (the board's backdrop and frame)
// goes after kEvictHeldAfterFrames, or at once when another picture is uploaded and it was
// not drawn for kEvictHeldBeforeUploadFrames (the first move's effects arrive while the
// board's backdrop is still held), and comes back when the layer is drawn again; so does one
// of any size that rests (Texture::SetResting: the board's cells once the game has ended). Also
// holds the two built-in pictures: a white pixel for plain panels and a soft dot for
// particles without a sprite.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/backend/sdl/SdlDrawCommand.h"

struct SDL_Renderer;

namespace engine {

class Texture;

class SdlTextureCache {
public:
    static constexpr int kSoftDotSize = 32;

    // About three seconds at the game's pace.
    static constexpr std::uint64_t kEvictAfterFrames = 180;
    static constexpr std::uint64_t kEvictFromPixels = 512U * 1024U;  // 2 MB of pixels
    // Half a second: a screen that closed, not one that flickers between two frames.
    static constexpr std::uint64_t kEvictBeforeUploadFrames = 30;
    // A picture of 1 MB or more that only the cached layer shows (the board's backdrop and
    // frame) goes after half a second of that: it is needed again only when the layer is
    // drawn from the bottom, which a settled board does not do.
    static constexpr std::uint64_t kEvictHeldFromPixels = 256U * 1024U;
    static constexpr std::uint64_t kEvictHeldAfterFrames = 30;
    // Before another upload such a picture goes once the layer alone has shown it for a few
    // frames: the layer was drawn from the bottom and has held since.
    static constexpr std::uint64_t kEvictHeldBeforeUploadFrames = 3;

    // releasePixels: an uploaded texture that can read its file again lets go of its pixels
    // in memory (the window's renderer; an offscreen one that is rebuilt keeps them).
    SdlTextureCache(SDL_Renderer* renderer, bool releasePixels);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The texture's entry, used in this frame, not uploaded yet unless it was before (its
    // `texture` is then null); null when an upload of it failed before.
    const SdlPicture* Reserve(const std::shared_ptr<Texture>& texture, std::uint64_t frame);
    // Null when the texture cannot be uploaded (reported once).
    const SdlPicture* Upload(const std::shared_ptr<Texture>& texture);
    // The texture is drawn whole at this size (0 x 0: at its own, the default): it is uploaded
    // scaled to it once, and an upload made at another size is given back. Its entry's
    // picture takes that size, and so do the regions drawn of it.
    void FitTo(const std::shared_ptr<Texture>& texture, int width, int height);
    // The texture's picture was drawn in this frame, not copied from a layer (only those
    // that go when only held need telling).
    void MarkDrawn(const std::shared_ptr<Texture>& texture, std::uint64_t frame);
    static bool Big(const SdlPicture& picture) { return Pixels(picture) >= kEvictFromPixels; }
    // Whether the picture goes when only the cached layer shows it: a big one, or one resting.
    static bool GoesWhenOnlyHeld(const SdlPicture& picture, const Texture& texture);
    const SdlPicture& white() const { return white_; }
    const SdlPicture& softDot() const { return softDot_; }
    // Frees the uploads of textures that no longer exist or were not used for a while.
    void DropUnused(std::uint64_t frame);
    // Gives back the big uploads this frame does not list.
    void GiveBackUnlisted(std::uint64_t frame);
    // Gives back the pictures shown rarely that this frame no longer lists: a popup's art
    // goes as the popup does, before the layers under it are made again beside it (called
    // every frame, after listing).
    void GiveBackRarelyShownUnlisted(std::uint64_t frame);
    // Gives back the pictures this frame lists that only the cached layer has shown for
    // kEvictHeldAfterFrames (called every frame, after the frame's MarkDrawn).
    void GiveBackHeldOnly(std::uint64_t frame);
    // Before new pixels come in (an upload, or decodes ahead): gives back the pictures this
    // frame lists that only the cached layer has shown for kEvictHeldBeforeUploadFrames.
    void GiveBackHeldBeforeNewPixels(std::uint64_t frame);
    std::size_t size() const { return uploads_.size(); }
    bool Uploaded(const Texture& texture) const;
    // The texture is drawn from the compositor's copy instead of an upload: it lets go of its
    // pixels as an upload would, and counts as held until it is given back like one.
    void MarkComposited(const std::shared_ptr<Texture>& texture);
    // Uploaded, or drawn from the compositor's copy and not given back since.
    bool Held(const Texture& texture) const;
    // The frame that listed the last big picture uploaded for the first time (a new
    // screen's, not one given back and made again); none before the first.
    std::optional<std::uint64_t> lastBigUpload() const { return lastBigUpload_; }
    std::size_t uploadedCount() const;
    std::size_t uploadedBytes() const;

private:
    struct Upload_ {
        SdlPicture picture;
        std::weak_ptr<const Texture> source;
        std::uint64_t lastUsed = 0;   // listed
        std::uint64_t lastDrawn = 0;  // drawn, not just copied from a layer
        bool failed = false;
        bool uploadedBefore = false;
        bool composited = false;  // drawn from the compositor's copy; not given back since
        int fitWidth = 0;         // the size it is uploaded at; 0: its own
        int fitHeight = 0;
    };

    static std::uint64_t Pixels(const SdlPicture& picture) {
        return static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
    }

    static bool HeldEntry(const Upload_& entry) { return entry.picture.texture != nullptr || entry.composited; }
    Upload_& EntryFor(const std::shared_ptr<Texture>& texture);
    void GiveBack(Upload_& entry);
    // Gives back the big uploads (unless bigOnes is false) and the ones shown rarely, not
    // listed (or, with drawn, big ones not drawn) for more than idleFrames; true when one went.
    bool EvictIdleBigUploads(std::uint64_t frame, std::uint64_t idleFrames, bool drawn, bool bigOnes = true);
    // Gives back the pictures listed in this frame that only the cached layer has shown for
    // more than idleFrames; true when one went.
    bool EvictHeldOnly(std::uint64_t frame, std::uint64_t idleFrames);

    SDL_Renderer* renderer_;
    bool releasePixels_;
    std::optional<std::uint64_t> lastBigUpload_;
    SdlPicture white_;
    SdlPicture softDot_;
    std::unordered_map<std::uint64_t, Upload_> uploads_;  // by Texture::id
};

}  // namespace engine
