// Premultiplied copies of the pictures that particles and a popup's swelling light draw, for
// the software compositor: the sheets keep straight alpha and let go of their pixels once
// uploaded, so the copy is taken just before the upload, or instead of it. A whole sheet is
// kept (the effects sheet is about 0.6 MB); a tinted region (a shard in a gem colour) is a
// copy of its own. Never a copy per size or per alpha: those come with each draw. Everything
// together stays under kMaxBytes, the least recently used going first; a sheet whose texture
// is gone is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/SdlDrawCommand.h"

union pixman_image;

namespace engine {

class Texture;

class SdlPremultipliedSprites {
public:
    static constexpr std::size_t kMaxBytes = 2U << 20U;
    // A bigger picture is not a particle sheet: it stays with SDL.
    static constexpr std::size_t kMaxSheetBytes = 1U << 20U;
    static constexpr std::uint32_t kUntinted = 0xFFFFFF;

    SdlPremultipliedSprites() = default;
    ~SdlPremultipliedSprites();
    SdlPremultipliedSprites(const SdlPremultipliedSprites&) = delete;
    SdlPremultipliedSprites& operator=(const SdlPremultipliedSprites&) = delete;

    // Whether a sheet of this size may be kept.
    static bool Fits(int width, int height) {
        return width > 0 && height > 0 &&
               static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U <= kMaxSheetBytes;
    }
    bool Holds(const Texture& texture) const;
    // Takes the premultiplied copy from the texture's pixels, decoding them if need be; false
    // when it cannot be had or is too big.
    bool Keep(const std::shared_ptr<Texture>& texture);
    // The region of a kept texture multiplied by the colour (0xRRGGBB), premultiplied; null
    // when the texture is not kept or the region does not lie inside it.
    pixman_image* Image(const Texture& texture, const PixelBox& region, std::uint32_t rgb);
    // The box of a kept texture's region, in the region's own pixels, outside which every
    // pixel is see-through (the same for every tint); empty when all of it is, or when the
    // texture is not kept or the region does not lie inside it.
    PixelBox InkOf(const Texture& texture, const PixelBox& region);
    // Forgets the copies of textures that no longer exist, or that `kept` says are no longer
    // on the renderer (given back while the game has no use for them): the copy is taken
    // again before the next upload.
    void DropExpired(const std::function<bool(const Texture&)>& kept = {});
    std::size_t bytes() const { return bytes_; }

private:
    struct View {
        PixelBox region;
        pixman_image* image;
    };
    struct Ink {
        PixelBox region;
        PixelBox box;
    };
    struct Sheet {
        std::weak_ptr<const Texture> source;
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;  // premultiplied ARGB
        std::vector<View> views;            // regions seen through, not copied
        std::vector<Ink> inks;              // of the regions asked about
        std::uint64_t lastUsed = 0;
    };
    struct TintKey {
        std::uint64_t texture;
        PixelBox region;
        std::uint32_t rgb;
        bool operator==(const TintKey&) const = default;
    };
    struct TintHash {
        std::size_t operator()(const TintKey& k) const;
    };
    struct Tinted {
        std::vector<std::uint32_t> pixels;
        pixman_image* image = nullptr;
        std::uint64_t lastUsed = 0;
    };

    pixman_image* ViewOf(Sheet& sheet, const PixelBox& region);
    pixman_image* TintedOf(std::uint64_t id, const Sheet& sheet, const PixelBox& region, std::uint32_t rgb);
    void ForgetSheet(std::unordered_map<std::uint64_t, Sheet>::iterator it);
    void ForgetTinted(std::unordered_map<TintKey, Tinted, TintHash>::iterator it);
    // Drops the least recently used until `incoming` more bytes fit.
    void MakeRoom(std::size_t incoming);

    std::unordered_map<std::uint64_t, Sheet> sheets_;  // by Texture::id
    std::unordered_map<TintKey, Tinted, TintHash> tinted_;
    std::size_t bytes_ = 0;
    std::uint64_t clock_ = 0;
};

}  // namespace engine
