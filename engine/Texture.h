// An image in memory (32-bit with alpha), from a PNG/JPEG file or made from pixels. Back ends
// upload it to their renderer when it is drawn; the SDL surface stays inside engine sources.
//
// A texture opened from a file knows its size from the file's header and decodes its pixels
// only when they are first needed: an upload, a pixel read, an opacity question, or a decode
// ahead on a background thread (DecodeAhead). It may let go of them once uploaded and decodes
// the file again if they are ever needed. The opacity of the whole picture and of every
// region a sprite watches is worked out once, when the pixels are first decoded, and kept.
// All of it may be called from any thread; pixels are decoded once however many ask at once,
// and only those that need the pixels wait for a decode under way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct PixelRect {
    int x = 0;  // from the left of the texture
    int y = 0;  // from the top of the texture
    int w = 0;
    int h = 0;
};

class Texture : public std::enable_shared_from_this<Texture> {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes the file now. Null with a message in *error when it cannot be read or decoded.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // Reads only the file's header; the pixels come when asked for. Null with a message
    // when the file is missing, not an image or too large. A file damaged past its header
    // is found when the pixels are decoded: the texture then reads as clear and cannot be
    // uploaded (logged once).
    static std::shared_ptr<Texture> Open(const std::filesystem::path& file, std::string* error = nullptr);
    // rgba: width * height * 4 bytes, rows from the top.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const std::vector<std::uint8_t>& rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }  // unique per texture, for renderer caches
    // The pixel at column x, row y counted from the top; clear outside the image.
    Color GetPixel(int x, int y) const;
    // Whether every pixel of the whole picture, or of a watched region of it, is fully
    // opaque: such pictures are drawn without blending.
    bool opaque() const;
    // A region (rows from the top) whose opacity is worked out with the pixels; answers the
    // number to ask RegionOpaque with.
    std::size_t WatchRegion(PixelRect region);
    bool RegionOpaque(std::size_t region) const;
    // Into *color: the one colour of every pixel of a watched region (a square made to be
    // tinted, say), or none. False while it is not known: it is learned with the pixels, and
    // asking never decodes them.
    bool RegionColor(std::size_t region, std::optional<Color>* color) const;
    // The SDL_Surface behind it, decoded if need be, for engine sources only; null when the
    // pixels cannot be had.
    void* nativeSurface() const;
    // Frees the pixels in memory when the file can give them back.
    void ReleasePixels();
    bool holdsPixels() const;
    // Asks a background thread to decode the pixels ahead of their first use; an upload or
    // a release before it gets there calls it off.
    void DecodeAhead();
    // A picture shown only once in a while (a popup's art): not readied ahead with the small
    // sheets, and given back by a renderer, like a big one, when it has not been shown for a
    // while. Whoever shows it asks for its decode ahead just before.
    void SetShownRarely(bool rarely) { shownRarely_ = rarely; }
    // Shown rarely, or resting.
    bool shownRarely() const { return shownRarely_ || resting_; }
    // A picture the game will not draw anew for a while (the board's art once the game has
    // ended, the move's effects while no move can come): shown rarely, and given back by a
    // renderer also while only its cached layer shows it, to be made again if the layer is.
    void SetResting(bool resting) { resting_ = resting; }
    bool resting() const { return resting_; }
    // How often the pixels have been decoded from the file.
    int decodeCount() const { return decodes_.load(); }
    // For tests: runs on the decoding thread as each decode of a file begins (empty: none).
    using DecodeHook = std::function<void(const std::filesystem::path& file)>;
    static void SetDecodeHook(DecodeHook hook);

private:
    friend class TextureDecodeQueue;
    Texture(void* surface, int width, int height, std::filesystem::path file);
    // With mutex_ held through `lock`: the pixels, decoded if need be (the lock is let go
    // during the decode).
    void* PixelsLocked(std::unique_lock<std::mutex>& lock) const;
    // What the pixels tell of the picture and its watched regions: opacity, and one colour.
    void LearnFromPixelsLocked() const;
    // What a background thread runs: decodes only if the texture is still wanted ahead.
    void DecodeIfWantedAhead() const;

    struct Region {
        PixelRect rect;
        std::int8_t opaque = -1;     // not known yet; learned with the colour
        std::optional<Color> color;  // when every pixel is the same
    };

    mutable std::mutex mutex_;
    mutable std::condition_variable decodeDone_;
    mutable bool decoding_ = false;  // a thread is decoding the file, without the lock
    mutable void* surface_;
    int width_;
    int height_;
    std::uint64_t id_;
    std::filesystem::path file_;  // empty for a texture made from pixels
    mutable bool opacityKnown_ = false;
    mutable bool opaque_ = false;
    mutable bool failed_ = false;  // the file could not be decoded: not tried again
    mutable std::vector<Region> regions_;
    mutable bool wantedAhead_ = false;
    bool shownRarely_ = false;
    bool resting_ = false;
    mutable std::atomic<int> decodes_{0};
};

}  // namespace engine
