/*
 * Tells PNG from JPEG by the leading bytes and sends each to its own library: OpenPng and
 * DecodePngInto drive libspng, RunJpeg drives libjpeg-turbo. Both paths read the header first,
 * hold its size against the same limits, and touch the caller's pixels only once the expected size
 * and buffer length match. DecodeImage therefore parses the header twice, once to size its buffer
 * and once to decode into it. libspng reports failure by status codes and libjpeg by longjmp, and
 * both end as a false or empty result with a message in the optional error string.
 */
#include "engine/ImageDecoder.h"

#include <spng.h>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

namespace engine {

namespace {

void SetError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

// The sides are tested before the product, which keeps the multiplication far from overflow and
// lets callers cast both sides to int. 8192 x 2048 is exactly 16777216 pixels and passes; 8192 x
// 2049 fails although each side is allowed.
bool SizeAllowed(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

std::string SizeText(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The length test comes first so that memcmp never reads past a short input.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
    return bytes.size() >= signature.size() && std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};

// --- PNG through libspng, which is written and fuzzed for untrusted input ---

struct SpngDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngPtr = std::unique_ptr<spng_ctx, SpngDeleter>;

// A decoder over the bytes whose header has been read and found within the limits.
SpngPtr OpenPng(std::span<const std::uint8_t> bytes, ImageSize& size, std::string* error) {
    SpngPtr ctx(spng_ctx_new(0));
    if (!ctx) {
        SetError(error, "PNG: out of memory");
        return nullptr;
    }
    // A bad checksum anywhere refuses the file: a damaged image is a missing one.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    // This bounds each side only; the pixel count is checked by SizeAllowed once the header is
    // known.
    spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
    // Metadata chunks are small in real images; this bounds what a forged one can make us keep.
    constexpr std::size_t kChunkLimit = 4U * 1024U * 1024U;
    spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkLimit);
    // libspng keeps this pointer and does not copy the data, so the bytes must outlive the
    // returned decoder.
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());

    spng_ihdr header{};
    if (const int status = spng_get_ihdr(ctx.get(), &header); status != 0) {
        SetError(error, std::string("PNG: ") + spng_strerror(status));
        return nullptr;
    }
    if (!SizeAllowed(header.width, header.height)) {
        SetError(error, "PNG: " + SizeText(header.width, header.height) + " pixels is too large");
        return nullptr;
    }
    // Written only after all checks, so a refused file leaves the caller's size as it was.
    size = {static_cast<int>(header.width), static_cast<int>(header.height)};
    return ctx;
}

// RGBA to BGRA where the pixels lie: no second buffer the size of the image.
void SwapRedAndBlue(std::span<std::uint8_t> pixels) {
    // Testing i + 3 rather than size() - 3 avoids an unsigned wrap on an empty span. A pixel of 1,
    // 2, 3, 255 becomes 3, 2, 1, 255.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

bool DecodePngInto(std::span<const std::uint8_t> bytes, ImageSize expected, PixelOrder order,
                   std::span<std::uint8_t> pixels, std::string* error) {
    ImageSize size;
    SpngPtr ctx = OpenPng(bytes, size, error);
    if (!ctx) {
        return false;
    }
    // The length libspng will write, four bytes a pixel: a 2 x 3 image needs 24. The buffer must
    // match it exactly, not merely be large enough.
    std::size_t needed = 0;
    if (const int status = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &needed); status != 0) {
        SetError(error, std::string("PNG: ") + spng_strerror(status));
        return false;
    }
    if (size != expected || needed != pixels.size()) {
        SetError(error, "PNG: the image is " + SizeText(size.width, size.height) + " pixels, not " +
                            SizeText(expected.width, expected.height));
        return false;
    }
    // SPNG_DECODE_TRNS applies the tRNS chunk, so images that store transparency there get a real
    // alpha channel. When this call fails, part of the buffer may already have been written.
    if (const int status = spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        status != 0) {
        SetError(error, std::string("PNG: ") + spng_strerror(status));
        return false;
    }
    if (order == PixelOrder::BGRA) {
        SwapRedAndBlue(pixels);
    }
    return true;
}

// --- JPEG through libjpeg-turbo, with an error manager that never exits the process ---

// A progressive file may hold thousands of tiny scans, each one a pass over the whole
// image; real files have a dozen.
constexpr int kMaxJpegScans = 100;

// The manager has to stay the first member: libjpeg hands the callbacks a pointer to it, and they
// cast that pointer back to the whole JpegError.
struct JpegError {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump because
// RunJpeg destroys cinfo as soon as it lands.
[[noreturn]] void JpegFail(j_common_ptr cinfo) {
    auto* failure = reinterpret_cast<JpegError*>(cinfo->err);
    cinfo->err->format_message(cinfo, failure->message);
    std::longjmp(failure->jump, 1);
}

// Most corrupt-data warnings are repaired by the decoder and pass silently; a file cut
// short is refused, as a damaged image is a missing one.
void JpegWarning(j_common_ptr cinfo, int level) {
    // libjpeg passes -1 for a warning and 0 or more for trace messages. The error_exit called here
    // is JpegFail, so control leaves by longjmp with the warning's own text as the message.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        cinfo->err->error_exit(cinfo);
    }
}

// libjpeg calls this repeatedly while it works through the data, so the scan limit takes effect in
// the middle of a decode: scan 100 is still accepted, and 101 ends it.
void JpegProgress(j_common_ptr cinfo) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > kMaxJpegScans) {
        auto* failure = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(failure->message, sizeof failure->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(failure->jump, 1);
    }
}

// Where decoded rows go; without one only the header is read.
struct JpegOutput {
    std::uint8_t* pixels;
    std::size_t bytes;
    J_COLOR_SPACE space;
};

// Reads the header into `size` and, given an output of exactly that size, the pixels. No
// C++ object with a destructor lives in this frame or in the callbacks a longjmp passes
// through; what it fills belongs to the caller.
bool RunJpeg(std::span<const std::uint8_t> bytes, const JpegOutput* output, ImageSize& size, std::string& message) {
    jpeg_decompress_struct cinfo{};
    JpegError failure;
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegFail;
    failure.manager.emit_message = JpegWarning;
    progress.progress_monitor = JpegProgress;

    // Set before the first libjpeg call that can fail, so a failure inside jpeg_create_decompress
    // lands here too; the zeroed cinfo lets jpeg_destroy_decompress cope with that. The C++ string
    // is assigned only here, after the jump.
    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        message = failure.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Must follow jpeg_create_decompress, which clears the struct except for a few fields such as
    // err.
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
        std::snprintf(failure.message, sizeof failure.message, "%u x %u pixels is too large", cinfo.image_width,
                      cinfo.image_height);
        // Our own refusals take the same jump as libjpeg's errors, so cleanup stays in one place.
        std::longjmp(failure.jump, 1);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(cinfo.image_width) * 4U;
    // With an output, size comes in as the size the caller expects; without one it is only
    // written.
    if (output != nullptr &&
        (static_cast<int>(cinfo.image_width) != size.width || static_cast<int>(cinfo.image_height) != size.height ||
         output->bytes != rowBytes * cinfo.image_height)) {
        std::snprintf(failure.message, sizeof failure.message, "the image is %u x %u pixels, not %d x %d",
                      cinfo.image_width, cinfo.image_height, size.width, size.height);
        std::longjmp(failure.jump, 1);
    }
    size = {static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)};
    if (output != nullptr) {
        cinfo.out_color_space = output->space;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            // output_scanline advances with each row read, so it also gives the row's place: at
            // width 100, row 5 starts at byte 2000.
            JSAMPROW row = output->pixels + rowBytes * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return true;
}

enum class Format : std::uint8_t { Png, Jpeg, Unknown };

Format FormatOf(std::span<const std::uint8_t> bytes, std::string* error) {
    if (StartsWith(bytes, kPngSignature)) {
        return Format::Png;
    }
    if (StartsWith(bytes, kJpegSignature)) {
        return Format::Jpeg;
    }
    SetError(error, "not a PNG or JPEG image");
    return Format::Unknown;
}

}  // namespace

std::optional<ImageSize> ReadImageSize(std::span<const std::uint8_t> bytes, std::string* error) {
    ImageSize size;
    switch (FormatOf(bytes, error)) {
        case Format::Png:
            // The decoder is a temporary that is freed at once; only the size it found is kept.
            if (!OpenPng(bytes, size, error)) {
                return std::nullopt;
            }
            return size;
        case Format::Jpeg:
            if (std::string message; !RunJpeg(bytes, nullptr, size, message)) {
                SetError(error, "JPEG: " + message);
                return std::nullopt;
            }
            return size;
        // FormatOf has already set the message.
        case Format::Unknown: break;
    }
    return std::nullopt;
}

bool DecodeImageInto(std::span<const std::uint8_t> bytes, ImageSize size, PixelOrder order,
                     std::span<std::uint8_t> pixels, std::string* error) {
    switch (FormatOf(bytes, error)) {
        case Format::Png: return DecodePngInto(bytes, size, order, pixels, error);
        case Format::Jpeg: {
            // Both colour spaces write four bytes a pixel with an opaque alpha, so a JPEG needs no
            // swap afterwards, unlike a PNG.
            const JpegOutput output{pixels.data(), pixels.size(),
                                    order == PixelOrder::BGRA ? JCS_EXT_BGRA : JCS_EXT_RGBA};
            if (std::string message; !RunJpeg(bytes, &output, size, message)) {
                SetError(error, "JPEG: " + message);
                return false;
            }
            return true;
        }
        case Format::Unknown: break;
    }
    return false;
}

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    const std::optional<ImageSize> size = ReadImageSize(bytes, error);
    if (!size) {
        return std::nullopt;
    }
    DecodedImage image;
    image.width = size->width;
    image.height = size->height;
    // Each factor is widened before multiplying; the limits already checked keep the result at or
    // below 64 MB.
    image.rgba.resize(static_cast<std::size_t>(size->width) * static_cast<std::size_t>(size->height) * 4U);
    if (!DecodeImageInto(bytes, *size, PixelOrder::RGBA, image.rgba, error)) {
        return std::nullopt;
    }
    return image;
}

std::optional<std::vector<std::uint8_t>> ReadImageFile(const std::filesystem::path& file, std::string* error,
                                                       std::size_t firstBytes) {
    std::error_code failure;
    if (!std::filesystem::is_regular_file(file, failure)) {
        SetError(error, "cannot load image " + file.string() + ": not a readable file");
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, failure);
    // On failure file_size returns the largest value, so the message below looks at the error code
    // before blaming the size.
    if (failure || size > kMaxImageFileBytes) {
        SetError(error, "cannot load image " + file.string() + ": " +
                            (failure ? failure.message() : std::string("larger than the image limit")));
        return std::nullopt;
    }
    // The size is within the limit by now, so the cast loses nothing. With firstBytes 4096, a
    // larger file gives just its first 4096 bytes, which can be enough for ReadImageSize.
    std::vector<std::uint8_t> bytes(std::min(static_cast<std::size_t>(size), firstBytes));
    std::ifstream in(file, std::ios::binary);
    // A file that shrank since it was measured fails here instead of giving a partly filled
    // buffer.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        SetError(error, "cannot load image " + file.string() + ": read failed");
        return std::nullopt;
    }
    return bytes;
}

std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& file, std::string* error) {
    const std::optional<std::vector<std::uint8_t>> bytes = ReadImageFile(file, error);
    if (!bytes) {
        return std::nullopt;
    }
    // Collected apart from *error so that the path can be put in front; messages from
    // ReadImageFile already carry it.
    std::string reason;
    auto image = DecodeImage(*bytes, &reason);
    if (!image) {
        SetError(error, "cannot load image " + file.string() + ": " + reason);
    }
    return image;
}

}  // namespace engine
