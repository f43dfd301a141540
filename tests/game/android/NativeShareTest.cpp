/*
 * Checks the share builder in two steps: what its chained setters keep, and what Share() does with
 * it on the desktop. There the image is decoded and written as Share.png in the data folder, the
 * text goes to the clipboard, and the outcome is reported on stderr. The desktop tests therefore
 * capture stderr around the call and then compare the file, the clipboard and the log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clipboard.h"
#include "engine/Texture.h"
#include "game/android/NativeShare.h"
#include "tests/support/TempDataFolder.h"

namespace game {
namespace {

// Reads the whole file unformatted; binary mode and the stream buffer iterators keep line ends and
// whitespace bytes as they are.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(NativeShareTest, AnEmptyTextLeavesThePreviousOneAndTheImageIsStoredAsGiven) {
    NativeShare share;
    EXPECT_EQ(share.title(), "");
    EXPECT_FALSE(share.targetPackage());
    EXPECT_FALSE(share.imageData());

    share.SetTitle("Block Puzzle").SetSubject("My score").SetText("Beat 420!").SetTarget("com.chat.app");
    // An empty string is ignored by each of these setters, so the values from the line before must
    // survive, while a later non-empty text still replaces the old one.
    share.SetTitle("").SetSubject("").SetText("").SetTarget("");
    EXPECT_EQ(share.title(), "Block Puzzle");
    EXPECT_EQ(share.subject(), "My score");
    EXPECT_EQ(share.text(), "Beat 420!");
    EXPECT_EQ(share.targetPackage(), "com.chat.app");
    share.SetText("Beat 500!");
    EXPECT_EQ(share.text(), "Beat 500!");

    // Images follow another rule than texts: the empty list replaces the four bytes, and nullopt
    // then clears the empty list, so "empty" and "absent" stay distinct.
    const std::optional<std::vector<std::uint8_t>> images[] = {std::vector<std::uint8_t>{0xFF, 0xD8, 0x00, 0x7F},
                                                               std::vector<std::uint8_t>{}, std::nullopt};
    for (const auto& image : images) {
        EXPECT_EQ(share.SetImageData(image).imageData(), image);
    }
}

class NativeShareDesktopTest : public ::testing::Test {
protected:
    std::filesystem::path SharedImage() const { return store_.path() / "Share.png"; }

    testsupport::TempDataFolder store_;  // a data folder of the test's own
};

TEST_F(NativeShareDesktopTest, TheImageGoesToSharePngAndTheTextToTheClipboard) {
    // The game shares its JPEG screenshot; a PNG must come out the same.
    const auto data = std::filesystem::path(BP_TEST_DATA_DIR) / "engine";
    for (const auto& source : {data / "images" / "tiny.jpg", data / "sprites" / "TestSheet.png"}) {
        const auto sourceImage = engine::Texture::Load(source);
        ASSERT_TRUE(sourceImage) << source;

        ::testing::internal::CaptureStderr();
        // The text ends in a four-byte UTF-8 character, which shows that the clipboard gets the
        // bytes unchanged and not just ASCII.
        NativeShare().SetText("Beat 420! \xF0\x9F\x8F\x86").SetImageData(FileBytes(source)).Share();
        const std::string log = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(engine::Clipboard::GetText(), "Beat 420! \xF0\x9F\x8F\x86");
        const auto written = engine::Texture::Load(SharedImage());
        ASSERT_TRUE(written) << source;
        EXPECT_EQ(written->width(), sourceImage->width());
        EXPECT_EQ(written->height(), sourceImage->height());
        // PNG is lossless, so even for the JPEG source the pixel must equal the decoded one
        // exactly; no tolerance is needed.
        EXPECT_EQ(written->GetPixel(3, 2), sourceImage->GetPixel(3, 2)) << source;
        // A PNG starts with one non-text byte followed by the letters PNG, so index 1 holds 'P'.
        EXPECT_EQ(FileBytes(SharedImage()).at(1), 'P') << source;  // a PNG, whatever it was given
        EXPECT_NE(log.find(SharedImage().string()), std::string::npos) << log;
        EXPECT_NE(log.find("clipboard"), std::string::npos) << log;
        // File and clipboard are reported together: one call to Share() gives exactly one line of
        // log.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

TEST_F(NativeShareDesktopTest, BytesThatAreNoImageLeaveNoFileButTheTextStillGoes) {
    ::testing::internal::CaptureStderr();
    // Four bytes that decode to no picture: the image part fails by itself and does not stop the
    // text.
    NativeShare().SetText("just text").SetImageData(std::vector<std::uint8_t>{1, 2, 3, 4}).Share();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(SharedImage()));
    EXPECT_EQ(engine::Clipboard::GetText(), "just text");
    EXPECT_NE(log.find("not saved"), std::string::npos) << log;
}

TEST_F(NativeShareDesktopTest, SharingNothingDoesNothing) {
    // The clipboard is reached through static calls and may still hold text from an earlier test,
    // so a known value is put there to show that it stays untouched.
    engine::Clipboard::SetText("before");
    ::testing::internal::CaptureStderr();
    // An empty image with no text counts as nothing to share, the same as setting neither.
    NativeShare().SetImageData(std::vector<std::uint8_t>{}).Share();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Share Error: attempting to share nothing!"), std::string::npos) << log;
    EXPECT_EQ(engine::Clipboard::GetText(), "before");
    EXPECT_FALSE(std::filesystem::exists(SharedImage()));
}

}  // namespace
}  // namespace game
