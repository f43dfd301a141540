/*
 * Keeps premultiplied ARGB copies of whole pictures in memory and hands out pixman images over
 * parts of them. Keep converts a texture's pixels into a sheet; Image then finds that sheet by
 * texture id and returns either a window onto its pixels or a separately stored tinted copy.
 * Sheets and tinted copies share one byte budget and one use counter, which MakeRoom reads to
 * choose what to drop. A tinted copy exists only while its sheet does, so Keep has to succeed
 * before Image or InkOf can find anything.
 */
#include "engine/backend/sdl/SdlPremultipliedSprites.h"

#if BP_HAVE_PIXMAN

#include <SDL.h>
#include <pixman.h>

#include <limits>

#include "engine/Texture.h"
#include "engine/backend/sdl/InkBox.h"

namespace engine {

namespace {
// Both adding to and subtracting from bytes_ go through this, so the total returns to zero when
// everything is forgotten. Widening before the multiplication keeps the product out of int. Only
// pixels are counted, not views, ink boxes or map nodes.
std::size_t PixelBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t);
}

// Subtracting from the sheet's size avoids the overflow that r.x + r.w could have. In a sheet 64
// wide, a region 16 wide may start at 48 at the latest.
bool Inside(const PixelBox& r, int width, int height) {
    return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x <= width - r.w && r.y <= height - r.h;
}

// One premultiplied ARGB pixel with its colour channels multiplied by the tint.
std::uint32_t Tint(std::uint32_t pixel, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    // Adding 127 rounds to nearest: 128 tinted by 128 gives 16511 / 255 = 64. A factor of at most
    // 255 never raises a channel, so colour stays within alpha as premultiplied pixels require.
    auto scaled = [pixel](int shift, std::uint32_t by) {
        return ((((pixel >> shift) & 0xFFU) * by + 127U) / 255U) << shift;
    };
    return (pixel & 0xFF000000U) | scaled(16, r) | scaled(8, g) | scaled(0, b);
}
}  // namespace

std::size_t SdlPremultipliedSprites::TintHash::operator()(const TintKey& k) const {
    std::size_t h = std::hash<std::uint64_t>{}(k.texture);
    for (const int part : {k.region.x, k.region.y, k.region.w, k.region.h, static_cast<int>(k.rgb)}) {
        h = h * 1000003U ^ static_cast<std::size_t>(static_cast<unsigned>(part));
    }
    return h;
}

SdlPremultipliedSprites::~SdlPremultipliedSprites() {
    // Emptying the sheets empties tinted_ as well, since ForgetSheet takes each sheet's tinted
    // copies along.
    while (!sheets_.empty()) {
        ForgetSheet(sheets_.begin());
    }
}

bool SdlPremultipliedSprites::Holds(const Texture& texture) const { return sheets_.contains(texture.id()); }

bool SdlPremultipliedSprites::Keep(const std::shared_ptr<Texture>& texture) {
    // A null texture gives false; one already held gives true without converting again or renewing
    // its lastUsed.
    if (!texture || Holds(*texture)) {
        return texture != nullptr;
    }
    const int width = texture->width();
    const int height = texture->height();
    if (!Fits(width, height)) {
        return false;
    }
    const auto* surface = static_cast<const SDL_Surface*>(texture->nativeSurface());
    // The conversion below reads width by height pixels from this surface, so a size mismatch
    // would read outside it.
    if (surface == nullptr || surface->w != width || surface->h != height) {
        return false;
    }
    Sheet sheet;
    sheet.source = texture;
    sheet.width = width;
    sheet.height = height;
    sheet.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (SDL_PremultiplyAlpha(width, height, surface->format->format, surface->pixels, surface->pitch,
                             SDL_PIXELFORMAT_ARGB8888, sheet.pixels.data(), width * 4) != 0) {
        return false;
    }
    const std::size_t size = PixelBytes(width, height);
    // Evicts only now that the conversion has worked, so a failed Keep costs no other copy its
    // place.
    MakeRoom(size);
    sheet.lastUsed = ++clock_;
    bytes_ += size;
    sheets_.emplace(texture->id(), std::move(sheet));
    return true;
}

pixman_image* SdlPremultipliedSprites::Image(const Texture& texture, const PixelBox& region, std::uint32_t rgb) {
    const auto it = sheets_.find(texture.id());
    if (it == sheets_.end() || !Inside(region, it->second.width, it->second.height)) {
        return nullptr;
    }
    // Stamping the sheet before a tinted copy is made marks it as the newest entry, which keeps it
    // alive through MakeRoom in TintedOf. The image returned is still owned here, and a later
    // eviction releases it.
    it->second.lastUsed = ++clock_;
    return rgb == kUntinted ? ViewOf(it->second, region) : TintedOf(it->first, it->second, region, rgb);
}

PixelBox SdlPremultipliedSprites::InkOf(const Texture& texture, const PixelBox& region) {
    const auto it = sheets_.find(texture.id());
    if (it == sheets_.end() || !Inside(region, it->second.width, it->second.height)) {
        return {};
    }
    Sheet& sheet = it->second;
    // Each region is scanned once and its box remembered with the sheet, an empty box included.
    for (const Ink& ink : sheet.inks) {
        if (ink.region == region) {
            return ink.box;
        }
    }
    const std::uint32_t* first = sheet.pixels.data() + static_cast<std::ptrdiff_t>(region.y) * sheet.width + region.x;
    const PixelBox box = InkBox::Of(first, region.w, region.h, sheet.width, 0xFF000000U);
    sheet.inks.push_back({region, box});
    return box;
}

pixman_image* SdlPremultipliedSprites::ViewOf(Sheet& sheet, const PixelBox& region) {
    for (const View& view : sheet.views) {
        if (view.region == region) {
            return view.image;
        }
    }
    // The region seen in place: no pixel outside it is ever sampled.
    std::uint32_t* first = sheet.pixels.data() + static_cast<std::ptrdiff_t>(region.y) * sheet.width + region.x;
    // The stride is the whole sheet's row in bytes, not the region's, so each step down lands in
    // the same column. The image borrows the sheet's pixels, so they must not be reallocated while
    // views exist.
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, region.w, region.h, first, sheet.width * 4);
    if (image != nullptr) {
        sheet.views.push_back({region, image});
    }
    return image;
}

pixman_image* SdlPremultipliedSprites::TintedOf(std::uint64_t id, const Sheet& sheet, const PixelBox& region,
                                                std::uint32_t rgb) {
    const TintKey key{id, region, rgb};
    if (const auto it = tinted_.find(key); it != tinted_.end()) {
        it->second.lastUsed = ++clock_;
        return it->second.image;
    }
    const std::size_t size = PixelBytes(region.w, region.h);
    // A tinted copy is limited to 512 KB and a sheet to 1 MB, so the two fit together in the 2 MB
    // budget and making room never has to drop the sheet being read.
    if (size > kMaxBytes / 4U) {
        return nullptr;
    }
    Tinted tinted;
    tinted.pixels.resize(static_cast<std::size_t>(region.w) * static_cast<std::size_t>(region.h));
    const std::uint32_t r = (rgb >> 16U) & 0xFFU;
    const std::uint32_t g = (rgb >> 8U) & 0xFFU;
    const std::uint32_t b = rgb & 0xFFU;
    for (int y = 0; y < region.h; ++y) {
        const std::uint32_t* from =
            sheet.pixels.data() + static_cast<std::ptrdiff_t>(region.y + y) * sheet.width + region.x;
        std::uint32_t* to = tinted.pixels.data() + static_cast<std::ptrdiff_t>(y) * region.w;
        for (int x = 0; x < region.w; ++x) {
            to[x] = Tint(from[x], r, g, b);
        }
    }
    tinted.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, region.w, region.h, tinted.pixels.data(), region.w * 4);
    if (tinted.image == nullptr) {
        return nullptr;
    }
    // Room is made first: the sheet it was copied from is in use and goes last.
    MakeRoom(size);
    tinted.lastUsed = ++clock_;
    bytes_ += size;
    // Moving the vector hands over its buffer without relocating it, so the pixel pointer inside
    // the image stays valid.
    return tinted_.emplace(key, std::move(tinted)).first->second.image;
}

void SdlPremultipliedSprites::ForgetSheet(std::unordered_map<std::uint64_t, Sheet>::iterator it) {
    // Its tinted copies go with it: without the sheet they are never asked for.
    for (auto tinted = tinted_.begin(); tinted != tinted_.end();) {
        // Erasing invalidates only the erased iterator, so the next one is fetched first.
        const auto next = std::next(tinted);
        if (tinted->first.texture == it->first) {
            ForgetTinted(tinted);
        }
        tinted = next;
    }
    for (const View& view : it->second.views) {
        pixman_image_unref(view.image);
    }
    bytes_ -= PixelBytes(it->second.width, it->second.height);
    sheets_.erase(it);
}

void SdlPremultipliedSprites::ForgetTinted(std::unordered_map<TintKey, Tinted, TintHash>::iterator it) {
    // The image goes before the pixels it points at, and the size is read from the key before the
    // entry is erased.
    pixman_image_unref(it->second.image);
    bytes_ -= PixelBytes(it->first.region.w, it->first.region.h);
    tinted_.erase(it);
}

void SdlPremultipliedSprites::MakeRoom(std::size_t incoming) {
    while (bytes_ + incoming > kMaxBytes && !(sheets_.empty() && tinted_.empty())) {
        auto oldestSheet = sheets_.end();
        auto oldestTinted = tinted_.end();
        std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
        for (auto it = sheets_.begin(); it != sheets_.end(); ++it) {
            if (it->second.lastUsed < oldest) {
                oldest = it->second.lastUsed;
                oldestSheet = it;
            }
        }
        for (auto it = tinted_.begin(); it != tinted_.end(); ++it) {
            if (it->second.lastUsed < oldest) {
                oldest = it->second.lastUsed;
                oldestTinted = it;
            }
        }
        // The second scan continues from the oldest sheet's stamp, so a tinted copy is chosen only
        // if it is older still. With a sheet at 5 and a tinted copy at 3 the copy goes; with the
        // sheet at 2, the sheet goes with all its tints.
        if (oldestTinted != tinted_.end()) {
            ForgetTinted(oldestTinted);
        } else {
            ForgetSheet(oldestSheet);
        }
    }
}

void SdlPremultipliedSprites::DropExpired(const std::function<bool(const Texture&)>& kept) {
    for (auto it = sheets_.begin(); it != sheets_.end();) {
        const auto next = std::next(it);
        const std::shared_ptr<const Texture> source = it->second.source.lock();
        // Without a callback, only sheets whose texture is gone are dropped. The locked pointer
        // keeps the texture alive while the callback looks at it.
        if (source == nullptr || (kept && !kept(*source))) {
            ForgetSheet(it);
        }
        it = next;
    }
}

}  // namespace engine

#else  // without pixman nothing is ever kept

// The header declares the destructor in both builds, so it needs a definition here too.
engine::SdlPremultipliedSprites::~SdlPremultipliedSprites() = default;

#endif  // BP_HAVE_PIXMAN
