#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/android/NativeShare.h"
#include "tests/jvm/JvmFixture.h"

namespace jvmtest {
namespace {

using game::NativeShare;
using Lines = std::vector<std::string>;

class NativeShareJvmTest : public JvmTest {};

TEST_F(NativeShareJvmTest, TheShareCallCarriesItsSixArgumentsInOrder) {
    NativeShare()
        .SetTitle("Block Puzzle")
        .SetSubject("My score")
        .SetText("Beat 420! \xF0\x9F\x8F\x86")
        .SetImageData(std::vector<std::uint8_t>{0xFF, 0xD8, 0x00, 0x7F})
        .SetTarget("com.chat.app")
        .Share();
    EXPECT_EQ(Calls(), Lines{"Share(activity, \"Block Puzzle\", \"My score\", \"Beat 420! \xF0\x9F\x8F\x86\", "
                             "[ff d8 00 7f], \"com.chat.app\")"});
}

TEST_F(NativeShareJvmTest, AbsentImageAndTargetGoAsNullAndEmptyTextsAreStillSent) {
    NativeShare().SetText("Try this game").Share();
    // A share with nothing set at all is still sent, with three empty texts and two nulls.
    NativeShare().Share();
    EXPECT_EQ(Calls(), (Lines{"Share(activity, \"\", \"\", \"Try this game\", null, null)",
                              "Share(activity, \"\", \"\", \"\", null, null)"}));
}

TEST_F(NativeShareJvmTest, NothingToShareSendsNothing) {
    ::testing::internal::CaptureStderr();
    // Here an image was set but holds no bytes and no text was given, and this combination is what
    // gets refused with a log line.
    NativeShare().SetImageData(std::vector<std::uint8_t>{}).Share();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Calls().empty());
    EXPECT_NE(log.find("Share Error: attempting to share nothing!"), std::string::npos) << log;

    // A subject alone is something.
    NativeShare().SetSubject("Hi").SetImageData(std::vector<std::uint8_t>{}).Share();
    // The empty image arrives as an empty array, [], not as the null used when no image was set.
    EXPECT_EQ(Calls(), Lines{"Share(activity, \"\", \"Hi\", \"\", [], null)"});
}

}  // namespace
}  // namespace jvmtest
