// Images are decoded without trusting them: good PNG and JPEG files give their pixels, and
// every damaged or oversized file is refused with a message, never a hang or a crash.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ImageDecoder.h"
#include "engine/Texture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kImages = fs::path(BP_TEST_DATA_DIR) / "engine" / "images";

// A file that cannot be opened reads as an empty buffer, not as an error.
Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores its numbers with the highest byte first: 0x7FFFFF00 is appended as 7F FF FF 00.
void PutBigEndian(Bytes& out, std::uint32_t value) {
    const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(value >> 24U),
                                            static_cast<std::uint8_t>(value >> 16U),
                                            static_cast<std::uint8_t>(value >> 8U), static_cast<std::uint8_t>(value)};
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A chunk right after IHDR (which ends at byte 33) whose declared length may lie.
Bytes WithChunkAfterHeader(Bytes png, const std::string& type, std::uint32_t declaredLength, const Bytes& payload) {
    Bytes chunk;
    chunk.reserve(12 + payload.size());  // length, type, payload, check
    PutBigEndian(chunk, declaredLength);
    chunk.insert(chunk.end(), type.begin(), type.end());
    chunk.insert(chunk.end(), payload.begin(), payload.end());
    // A PNG check covers the type and the payload but not the length, so it starts at offset 4
    // with the four type bytes and carries on over the payload. The real payload is used, whatever
    // length was declared.
    const uLong crc = crc32(crc32(0, chunk.data() + 4, 4), payload.data(), static_cast<uInt>(payload.size()));
    PutBigEndian(chunk, static_cast<std::uint32_t>(crc));
    // 33 is the 8-byte signature plus the 25 bytes of IHDR: length 4, type 4, data 13 and check 4.
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

// Changes one byte of a copy and leaves any check as it was; at() throws when the offset lies
// outside the file.
Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// The count to keep must not exceed the size, since resize would then add zeros instead of
// cutting.
Bytes Truncated(Bytes bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// IHDR width (bytes 16-19) set to a huge value, with its CRC made right again.
Bytes PngWithWidth(Bytes png, std::uint32_t width) {
    for (int i = 0; i < 4; ++i) {
        // The shift runs 24, 16, 8, 0, so 100000 is written as 00 01 86 A0.
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    }
    // The check covers 17 bytes from offset 12, the type and the 13 data bytes, and is stored
    // right behind them at 29. With a stale check the file would be refused for that and not for
    // its width.
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) {
        png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    return png;
}

// The SOF0 frame header holds height then width, big-endian, 5 bytes after its marker.
Bytes JpegWithSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    // The search starts behind the two-byte start marker and stops while eight more bytes remain,
    // so the writes below stay inside the file. C0 marks a baseline frame and C2 a progressive
    // one.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    // This records a failure without ending the function, so the file comes back unchanged.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// The last table and scan of a progressive file, repeated: each scan is another pass over
// the whole image, so thousands of them would keep the decoder busy for minutes.
Bytes WithRepeatedLastScan(Bytes jpeg, int copies) {
    std::size_t lastTable = 0;
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) {
            // Each later Huffman table marker overwrites the one before, which leaves the last one
            // in the file.
            lastTable = i;
        }
    }
    // The scan is copied out first because the inserts below may move the file's storage. Each
    // copy goes in ahead of the two-byte end marker, so the file still ends with it.
    const Bytes scan(jpeg.begin() + static_cast<std::ptrdiff_t>(lastTable), jpeg.end() - 2);  // up to EOI
    for (int i = 0; i < copies; ++i) {
        jpeg.insert(jpeg.end() - 2, scan.begin(), scan.end());
    }
    return jpeg;
}

TEST(ImageDecoderTest, PngGivesItsPixelsTopRowFirst) {
    std::string error;
    const auto image = engine::DecodeImageFile(kImages / "tiny.png", &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(image->height, 2);
    ASSERT_EQ(image->rgba.size(), 3U * 2U * 4U);
    // Four bytes a pixel in rows of three: pixel (2, 1) starts at (1 * 3 + 2) * 4 = 20.
    const auto pixel = [&](int x, int y) {
        const auto* p = &image->rgba[static_cast<std::size_t>((y * 3 + x) * 4)];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0, 255}));
    // Green stays at 255 while alpha is about half, so the colour is not multiplied by the alpha.
    EXPECT_EQ(pixel(1, 0)[1], 255);
    EXPECT_NEAR(pixel(1, 0)[3], 128, 1);
    EXPECT_EQ(pixel(2, 1), (std::vector<int>{0, 0, 255, 255}));
    // Only alpha is checked here, as the colour of a fully transparent pixel cannot be seen.
    EXPECT_EQ(pixel(0, 1)[3], 0);
}

TEST(ImageDecoderTest, BaselineAndProgressiveJpegDecodeOpaque) {
    for (const char* name : {"tiny.jpg", "progressive.jpg"}) {
        SCOPED_TRACE(name);
        std::string error;
        const auto image = engine::DecodeImageFile(kImages / name, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, 16);
        EXPECT_EQ(image->height, 8);
        ASSERT_EQ(image->rgba.size(), 16U * 8U * 4U);
        // JPEG loses some precision, so colours may be off by 6. Alpha must be exactly 255, since
        // these files carry none.
        EXPECT_NEAR(image->rgba[0], 200, 6);
        EXPECT_NEAR(image->rgba[1], 40, 6);
        EXPECT_EQ(image->rgba[3], 255);
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct BadImage {
    const char* name;
    Bytes bytes;
    const char* reason;  // a part of the message
};

std::vector<BadImage> BadImages() {
    const Bytes png = ReadFile(kImages / "tiny.png");
    const Bytes jpeg = ReadFile(kImages / "tiny.jpg");
    const Bytes progressive = ReadFile(kImages / "progressive.jpg");
    // Each entry spoils a good file in one way. The tEXt chunk starts at 33 and its payload 8
    // bytes later, so changing byte 41 turns its 'a' into 'c' after the check was computed. The
    // JPEG of 60000 by 60000 claims 3.6 billion pixels while its file stays tiny. The 150 added
    // scans go past the 100 that the message names.
    return {
        // The chunk that once hung the start in a loop of CRC errors.
        {"BkgdLengthPastTheEnd", WithChunkAfterHeader(png, "bKGD", 0x7FFFFF00U, {0, 0, 0, 0, 0, 0}), "PNG"},
        {"AncillaryChunkWithBadCrc", WithByte(WithChunkAfterHeader(png, "tEXt", 3, {'a', 0, 'b'}), 41, 'c'), "PNG"},
        {"FlippedPixelData", WithByte(png, 45, static_cast<std::uint8_t>(png[45] ^ 0x40)), "PNG"},
        {"PngCutShort", Truncated(png, png.size() - 20), "PNG"},
        {"PngTooWide", PngWithWidth(png, 100000), "PNG"},
        {"PngTooManyPixels", PngWithWidth(png, 8192 * 1100), "PNG"},
        {"JpegCutShort", Truncated(jpeg, jpeg.size() / 2), "JPEG"},
        {"JpegTooManyPixels", JpegWithSize(jpeg, 60000, 60000), "too large"},
        {"JpegZeroWidth", JpegWithSize(jpeg, 0, 8), "JPEG"},
        {"JpegWithEndlessScans", WithRepeatedLastScan(progressive, 150), "more than 100 scans"},
        {"NotAnImage", Bytes{'G', 'I', 'F', '8', '9', 'a'}, "not a PNG or JPEG"},
        {"Empty", Bytes{}, "not a PNG or JPEG"},
    };
}

class BadImageTest : public ::testing::TestWithParam<BadImage> {};

TEST_P(BadImageTest, IsRefusedWithAMessage) {
    std::string error;
    EXPECT_FALSE(engine::DecodeImage(GetParam().bytes, &error));
    // Looking for the reason as well keeps a case from passing when the file was refused for
    // something else.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Damaged, BadImageTest, ::testing::ValuesIn(BadImages()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageDecoderTest, ADamagedFileLoadsAsAMissingTexture) {
    const fs::path file = fs::path(::testing::TempDir()) / "damaged-sprite.png";
    const Bytes bad = WithChunkAfterHeader(ReadFile(kImages / "tiny.png"), "bKGD", 0x7FFFFF00U, {0, 0, 0, 0, 0, 0});
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the texture is loaded.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    std::string error;
    EXPECT_EQ(engine::Texture::Load(file, &error), nullptr);
    // The bytes alone could not tell which sprite is broken, so the loader's message has to carry
    // the path.
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    fs::remove(file);

    // One path does not exist and the other is a folder; both must end as a missing texture with a
    // message.
    for (const fs::path& notAFile : {fs::path("/nonexistent/sprite.png"), fs::path(::testing::TempDir())}) {
        EXPECT_EQ(engine::Texture::Load(notAFile, &error), nullptr);
        EXPECT_NE(error.find("cannot load image"), std::string::npos) << error;
    }
}

}  // namespace
