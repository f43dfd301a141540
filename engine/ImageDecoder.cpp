#include "engine/ImageDecoder.h"

#include <spng.h>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

namespace engine {

namespace {

void SetError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

bool SizeAllowed(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

std::string SizeText(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
    return bytes.size() >= signature.size() && std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};

// --- PNG through libspng, which is written and fuzzed for untrusted input ---

struct SpngDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

std::optional<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
    std::unique_ptr<spng_ctx, SpngDeleter> ctx(spng_ctx_new(0));
    if (!ctx) {
        SetError(error, "PNG: out of memory");
        return std::nullopt;
    }
    // A bad checksum anywhere refuses the file: a damaged image is a missing one.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    spng_set_image_limits(ctx.get(), kMaxImageSide, kMaxImageSide);
    // Metadata chunks are small in real images; this bounds what a forged one can make us keep.
    constexpr std::size_t kChunkLimit = 4U * 1024U * 1024U;
    spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkLimit);
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());

    spng_ihdr header{};
    if (const int status = spng_get_ihdr(ctx.get(), &header); status != 0) {
        SetError(error, std::string("PNG: ") + spng_strerror(status));
        return std::nullopt;
    }
    if (!SizeAllowed(header.width, header.height)) {
        SetError(error, "PNG: " + SizeText(header.width, header.height) + " pixels is too large");
        return std::nullopt;
    }
    std::size_t size = 0;
    if (const int status = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size); status != 0) {
        SetError(error, std::string("PNG: ") + spng_strerror(status));
        return std::nullopt;
    }
    DecodedImage image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.rgba.resize(size);
    if (const int status = spng_decode_image(ctx.get(), image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        status != 0) {
        SetError(error, std::string("PNG: ") + spng_strerror(status));
        return std::nullopt;
    }
    return image;
}

// --- JPEG through libjpeg-turbo, with an error manager that never exits the process ---

// A progressive file may hold thousands of tiny scans, each one a pass over the whole
// image; real files have a dozen.
constexpr int kMaxJpegScans = 100;

struct JpegError {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void JpegFail(j_common_ptr cinfo) {
    auto* failure = reinterpret_cast<JpegError*>(cinfo->err);
    cinfo->err->format_message(cinfo, failure->message);
    std::longjmp(failure->jump, 1);
}

// Most corrupt-data warnings are repaired by the decoder and pass silently; a file cut
// short is refused, as a damaged image is a missing one.
void JpegWarning(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        cinfo->err->error_exit(cinfo);
    }
}

void JpegProgress(j_common_ptr cinfo) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > kMaxJpegScans) {
        auto* failure = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(failure->message, sizeof failure->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(failure->jump, 1);
    }
}

// No C++ object with a destructor lives in this frame or in the callbacks a longjmp passes
// through; the image it fills belongs to the caller.
bool DecodeJpegInto(std::span<const std::uint8_t> bytes, DecodedImage& image, std::string& message) {
    jpeg_decompress_struct cinfo{};
    JpegError failure;
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegFail;
    failure.manager.emit_message = JpegWarning;
    progress.progress_monitor = JpegProgress;

    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        message = failure.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
        std::snprintf(failure.message, sizeof failure.message, "%u x %u pixels is too large", cinfo.image_width,
                      cinfo.image_height);
        std::longjmp(failure.jump, 1);
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const std::size_t rowBytes = static_cast<std::size_t>(cinfo.output_width) * 4U;
    image.width = static_cast<int>(cinfo.output_width);
    image.height = static_cast<int>(cinfo.output_height);
    image.rgba.assign(rowBytes * cinfo.output_height, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.rgba.data() + rowBytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::optional<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
    DecodedImage image;
    std::string message;
    if (!DecodeJpegInto(bytes, image, message)) {
        SetError(error, "JPEG: " + message);
        return std::nullopt;
    }
    return image;
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    if (StartsWith(bytes, kPngSignature)) {
        return DecodePng(bytes, error);
    }
    if (StartsWith(bytes, kJpegSignature)) {
        return DecodeJpeg(bytes, error);
    }
    SetError(error, "not a PNG or JPEG image");
    return std::nullopt;
}

std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& file, std::string* error) {
    std::error_code failure;
    if (!std::filesystem::is_regular_file(file, failure)) {
        SetError(error, "cannot load image " + file.string() + ": not a readable file");
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, failure);
    if (failure || size > kMaxImageFileBytes) {
        SetError(error, "cannot load image " + file.string() + ": " +
                            (failure ? failure.message() : std::string("larger than the image limit")));
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        SetError(error, "cannot load image " + file.string() + ": read failed");
        return std::nullopt;
    }
    std::string reason;
    auto image = DecodeImage(bytes, &reason);
    if (!image) {
        SetError(error, "cannot load image " + file.string() + ": " + reason);
    }
    return image;
}

}  // namespace engine
