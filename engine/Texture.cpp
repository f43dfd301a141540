#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/Debug.h"
#include "engine/ImageDecoder.h"
#include "engine/StartupTimeline.h"
#include "engine/TextureDecodeQueue.h"

namespace engine {

namespace {
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

SDL_Surface* AsSurface(void* surface) { return static_cast<SDL_Surface*>(surface); }

struct DecodeHookSlot {
    std::mutex mutex;
    Texture::DecodeHook hook;
};

// Never destroyed: a background decode may still ask for it while the program's statics are
// torn down.
DecodeHookSlot& TheDecodeHook() {
    static auto* const slot = new DecodeHookSlot();
    return *slot;
}

void RunDecodeHook(const std::filesystem::path& file) {
    DecodeHookSlot& slot = TheDecodeHook();
    Texture::DecodeHook hook;
    {
        const std::lock_guard lock(slot.mutex);
        hook = slot.hook;
    }
    if (hook) {
        hook(file);
    }
}

// One pixel layout for every texture, whatever the file held, and the one the renderers
// draw in (ARGB8888 on little-endian machines): an upload is then a plain copy.
constexpr Uint32 kLayout = SDL_PIXELFORMAT_BGRA32;

std::uint32_t PixelAt(const SDL_Surface* surface, int x, int y) {
    std::uint32_t value = 0;
    std::memcpy(&value,
                static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                    static_cast<std::ptrdiff_t>(x) * 4,
                sizeof value);
    return value;
}

std::size_t PixelBytes(const SDL_Surface* surface) {
    return static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
}

// RGBA rows (top first) into a surface in the one pixel layout every texture uses.
SDL_Surface* SurfaceFromPixels(int width, int height, const std::vector<std::uint8_t>& rgba, std::string* error) {
    const auto rowBytes = static_cast<std::size_t>(width) * 4U;
    if (width <= 0 || height <= 0 || rgba.size() < rowBytes * static_cast<std::size_t>(height)) {
        *error = "Texture::FromPixels was given " + std::to_string(rgba.size()) + " bytes for " +
                 std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kLayout);
    if (surface == nullptr ||
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba.data(), static_cast<int>(rowBytes), kLayout,
                          surface->pixels, surface->pitch) != 0) {
        *error = std::string("cannot create a texture: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

// The one place an image file is decoded, through the decoder that is safe on damaged files,
// straight into the surface's pixels. `expected` is the size its header gave when it was
// opened (none when it is read for the first time).
SDL_Surface* DecodeFile(const std::filesystem::path& file, std::optional<ImageSize> expected, std::string* error) {
    const std::optional<std::vector<std::uint8_t>> bytes = ReadImageFile(file, error);
    if (!bytes) {
        return nullptr;
    }
    std::string reason;
    const std::optional<ImageSize> size = ReadImageSize(*bytes, &reason);
    if (size && expected && *size != *expected) {
        reason = "it changed on disk";
    }
    SDL_Surface* surface = nullptr;
    if (size && (!expected || *size == *expected)) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, size->width, size->height, 32, kLayout);
        if (surface == nullptr) {
            reason = std::string("no memory for its pixels: ") + SDL_GetError();
        } else if (surface->pitch != size->width * 4 ||
                   !DecodeImageInto(*bytes, *size, PixelOrder::BGRA,
                                    {static_cast<std::uint8_t*>(surface->pixels), PixelBytes(surface)}, &reason)) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    if (surface == nullptr) {
        *error = "cannot load image " + file.string() + ": " + reason;
        return nullptr;
    }
    StartupTimeline::Mark("decoded " + file.filename().string());
    return surface;
}

Color ColorOf(const SDL_Surface* surface, std::uint32_t pixel) {
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
    return {static_cast<float>(r) / 255.0F, static_cast<float>(g) / 255.0F, static_cast<float>(b) / 255.0F,
            static_cast<float>(a) / 255.0F};
}

// The colour every pixel of the region has; none when two differ or the region lies outside.
std::optional<Color> PixelsColor(const SDL_Surface* surface, const PixelRect& r) {
    if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > surface->w || r.y + r.h > surface->h) {
        return std::nullopt;
    }
    const std::uint32_t first = PixelAt(surface, r.x, r.y);
    for (int row = r.y; row < r.y + r.h; ++row) {
        for (int column = r.x; column < r.x + r.w; ++column) {
            if (PixelAt(surface, column, row) != first) {
                return std::nullopt;
            }
        }
    }
    return ColorOf(surface, first);
}

bool PixelsOpaque(const SDL_Surface* surface, const PixelRect& r) {
    const int x = std::max(0, r.x);
    const int y = std::max(0, r.y);
    const int w = std::min(r.w, surface->w - x);
    const int h = std::min(r.h, surface->h - y);
    if (w <= 0 || h <= 0) {
        return false;
    }
    const std::uint32_t alpha = surface->format->Amask;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            if ((PixelAt(surface, column, row) & alpha) != alpha) {
                return false;
            }
        }
    }
    return true;
}

std::shared_ptr<Texture> Failed(const std::string& message, std::string* error) {
    Debug::LogError(message);
    if (error != nullptr) {
        *error = message;
    }
    return nullptr;
}
}  // namespace

Texture::Texture(void* surface, int width, int height, std::filesystem::path file)
    : surface_(surface), width_(width), height_(height), id_(NextTextureId()), file_(std::move(file)) {
    if (surface_ != nullptr) {
        LearnFromPixelsLocked();  // nobody else sees it yet
    }
}

Texture::~Texture() { SDL_FreeSurface(AsSurface(surface_)); }

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string* error) {
    std::string message;
    SDL_Surface* surface = DecodeFile(file, std::nullopt, &message);
    if (surface == nullptr) {
        return Failed(message, error);
    }
    auto texture = std::shared_ptr<Texture>(new Texture(surface, surface->w, surface->h, file));
    texture->decodes_ = 1;
    return texture;
}

std::shared_ptr<Texture> Texture::Open(const std::filesystem::path& file, std::string* error) {
    // The header lies in the first bytes (a JPEG's may follow long metadata: then the whole
    // file is read); the pixels are read with the rest when they are decoded.
    constexpr std::size_t kHeaderBytes = 64U * 1024U;
    std::string message;
    std::optional<std::vector<std::uint8_t>> bytes = ReadImageFile(file, &message, kHeaderBytes);
    if (!bytes) {
        return Failed(message, error);
    }
    std::optional<ImageSize> size = ReadImageSize(*bytes, &message);
    if (!size && bytes->size() == kHeaderBytes && (bytes = ReadImageFile(file, &message))) {
        size = ReadImageSize(*bytes, &message);
    }
    if (!size) {
        return Failed("cannot load image " + file.string() + ": " + message, error);
    }
    return std::shared_ptr<Texture>(new Texture(nullptr, size->width, size->height, file));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string error;
    SDL_Surface* surface = SurfaceFromPixels(width, height, rgba, &error);
    if (surface == nullptr) {
        Debug::LogError(error);
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(surface, width, height, {}));
}

void* Texture::PixelsLocked(std::unique_lock<std::mutex>& lock) const {
    // One decode at a time per texture; whoever needs the pixels meanwhile waits for it.
    decodeDone_.wait(lock, [this] { return !decoding_; });
    if (surface_ != nullptr || file_.empty() || failed_) {
        return surface_;
    }
    // The decode runs without the lock: asking whether the pixels are there, or for a decode
    // ahead, must never wait for a decode (the first frame asks that of the pictures its
    // cover hides while they are being decoded).
    std::string error;
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    {
        // Ends the decode under the lock again however it ends (a throw for want of memory
        // included), so nobody waits for it forever.
        struct Unlocked {
            const Texture& texture;
            std::unique_lock<std::mutex>& lock;
            ~Unlocked() {
                lock.lock();
                texture.decoding_ = false;
                texture.decodeDone_.notify_all();
            }
        };
        decoding_ = true;
        lock.unlock();
        const Unlocked unlocked{*this, lock};
        RunDecodeHook(file_);
        surface = DecodeFile(file_, ImageSize{width_, height_}, &error);
        opaque = surface != nullptr && PixelsOpaque(surface, {0, 0, width_, height_});
    }
    if (surface == nullptr) {
        failed_ = true;  // reported once; a damaged file stays damaged
        Debug::LogError(error);
        return nullptr;
    }
    surface_ = surface;
    opaque_ = opaque;
    opacityKnown_ = true;
    decodes_.fetch_add(1);
    LearnFromPixelsLocked();
    return surface_;
}

void Texture::LearnFromPixelsLocked() const {
    const auto* surface = AsSurface(surface_);
    if (!opacityKnown_) {
        opaque_ = PixelsOpaque(surface, {0, 0, width_, height_});
        opacityKnown_ = true;
    }
    for (Region& region : regions_) {
        if (region.opaque < 0) {
            // Inside an opaque picture every region is opaque: no second pass over a backdrop.
            const PixelRect& r = region.rect;
            const bool inside =
                r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= width_ && r.y + r.h <= height_;
            region.opaque = (opaque_ && inside) || PixelsOpaque(surface, r) ? 1 : 0;
            region.color = PixelsColor(surface, r);
        }
    }
}

void* Texture::nativeSurface() const {
    std::unique_lock lock(mutex_);
    return PixelsLocked(lock);
}

bool Texture::opaque() const {
    std::unique_lock lock(mutex_);
    if (!opacityKnown_) {
        PixelsLocked(lock);
    }
    return opaque_;
}

std::size_t Texture::WatchRegion(PixelRect region) {
    const std::lock_guard lock(mutex_);
    regions_.push_back(Region{region, -1, std::nullopt});
    if (surface_ != nullptr) {
        LearnFromPixelsLocked();
    }
    return regions_.size() - 1;
}

bool Texture::RegionOpaque(std::size_t region) const {
    std::unique_lock lock(mutex_);
    if (region >= regions_.size()) {
        return false;
    }
    if (regions_[region].opaque < 0) {
        PixelsLocked(lock);
    }
    return regions_[region].opaque > 0;
}

bool Texture::RegionColor(std::size_t region, std::optional<Color>* color) const {
    const std::lock_guard lock(mutex_);
    if (region >= regions_.size() || regions_[region].opaque < 0) {
        return false;
    }
    *color = regions_[region].color;
    return true;
}

void Texture::ReleasePixels() {
    std::unique_lock lock(mutex_);
    wantedAhead_ = false;
    decodeDone_.wait(lock, [this] { return !decoding_; });  // else its pixels would come back
    if (!file_.empty()) {
        SDL_FreeSurface(AsSurface(surface_));
        surface_ = nullptr;
    }
}

bool Texture::holdsPixels() const {
    const std::lock_guard lock(mutex_);
    return surface_ != nullptr;
}

void Texture::SetDecodeHook(DecodeHook hook) {
    DecodeHookSlot& slot = TheDecodeHook();
    const std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
}

void Texture::DecodeAhead() {
    {
        const std::lock_guard lock(mutex_);
        if (surface_ != nullptr || failed_ || wantedAhead_ || decoding_) {
            return;
        }
        wantedAhead_ = true;
    }
    TextureDecodeQueue::Add(weak_from_this());
}

void Texture::DecodeIfWantedAhead() const {
    std::unique_lock lock(mutex_);
    if (wantedAhead_) {
        wantedAhead_ = false;
        PixelsLocked(lock);
    }
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color::Clear();
    }
    std::unique_lock lock(mutex_);
    const auto* surface = AsSurface(PixelsLocked(lock));
    if (surface == nullptr) {
        return Color::Clear();
    }
    return ColorOf(surface, PixelAt(surface, x, y));
}

}  // namespace engine
