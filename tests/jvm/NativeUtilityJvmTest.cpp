#include <cstdint>
#include <string>
#include <vector>

#include "engine/JavaBridge.h"
#include "tests/jvm/JvmFixture.h"
#include "vornik/NativeUtility.h"

namespace jvmtest {
namespace {

using vornik::NativeUtility;
using Lines = std::vector<std::string>;

class NativeUtilityJvmTest : public JvmTest {};

// Both the version code and the version name start with these calls. Whole lists are compared, so
// the order counts too.
const Lines kPackageInfoCalls{"activity.getPackageManager()", "activity.getPackageName()",
                              "getPackageInfo(com.vornik.blockpuzzle, 0)"};

TEST_F(NativeUtilityJvmTest, VersionCodeReadsTheFieldBeforeApi28AndTheLongCodeFrom28) {
    // The long code is cut to its low 32 bits and read as signed. 0x100000009 loses bit 32 and
    // gives 9, while 0x180000005 leaves 0x80000005, which is 2147483653 - 4294967296 =
    // -2147483643. At API 27 the same long code is ignored and the field's 7 is returned.
    const struct {
        std::int32_t sdkInt;
        std::int32_t versionCode;
        std::int64_t longVersionCode;
        std::int32_t expected;
        bool callsLongVersionCode;
    } cases[] = {
        {27, 7, 0x100000009, 7, false},          {28, 7, 9, 9, true},
        {33, 7, 0x100000009, 9, true},            // only the low 32 bits
        {28, 7, 0x180000005, -2147483643, true},  // bit 31 set: negative
        {28, 7, 0xFFFFFFFF, -1, true},
    };
    for (const auto& c : cases) {
        Device("setSdkInt", "(I)V", {c.sdkInt});
        // The argument types must match the signature "IJ": a 32-bit int, then a 64-bit one.
        Device("setPackage", "(IJLjava/lang/String;)V", {c.versionCode, c.longVersionCode, std::string_view("1.2.3")});
        // Clears the record so that the comparison below starts with the version query.
        Calls();
        EXPECT_EQ(NativeUtility::VersionCode(), c.expected) << c.sdkInt << " " << c.longVersionCode;
        Lines expected = kPackageInfoCalls;
        // Android has getLongVersionCode only from API 28, so an older phone must not see the call
        // at all.
        if (c.callsLongVersionCode) {
            expected.push_back("getLongVersionCode()");
        }
        EXPECT_EQ(Calls(), expected) << c.sdkInt;
    }
}

TEST_F(NativeUtilityJvmTest, TheOtherFactsComeFromAndroid) {
    Device("setSdkInt", "(I)V", {std::int32_t{31}});
    Device("setBuildTags", "(Ljava/lang/String;)V", {std::string_view("test-keys")});
    Device("setPackage", "(IJLjava/lang/String;)V",
           {std::int32_t{3}, std::int64_t{3}, std::string_view("2.0 \xC3\xA9")});
    EXPECT_EQ(NativeUtility::SDKInt(), 31);
    EXPECT_EQ(NativeUtility::BuildTags(), "test-keys");
    Calls();
    EXPECT_EQ(NativeUtility::GetVersionName(), "2.0 \xC3\xA9");
    EXPECT_EQ(Calls(), kPackageInfoCalls);
    NativeUtility::OnBackPressed();
    EXPECT_EQ(Calls(), Lines{"activity.onBackPressed()"});

    // Null build tags come back as an empty string, not as an error.
    Device("setBuildTags", "(Ljava/lang/String;)V", {nullptr});
    EXPECT_EQ(NativeUtility::BuildTags(), "");
}

TEST_F(NativeUtilityJvmTest, FailuresOfTheBridgeReachTheCaller) {
    Device("setCurrentActivity", "(Z)V", {false});
    EXPECT_THROW(NativeUtility::VersionCode(), engine::JavaError);
    EXPECT_THROW(NativeUtility::GetVersionName(), engine::JavaError);
    EXPECT_THROW(NativeUtility::OnBackPressed(), engine::JavaError);
    // Brings the activity back; otherwise the next failure would come from the missing activity
    // and not from the missing package.
    Device("reset", "()V");

    // Android cannot find its own package: the exception arrives with its name and message.
    Device("setPackageInstalled", "(Z)V", {false});
    try {
        NativeUtility::VersionCode();
        // Reached only if no exception was thrown; without it a silent success would pass the
        // test.
        ADD_FAILURE() << "no error";
    } catch (const engine::JavaError& error) {
        EXPECT_NE(std::string(error.what()).find("NameNotFoundException: com.vornik.blockpuzzle"), std::string::npos)
            << error.what();
    }
}

constexpr const char* kApkType = "application/vnd.android.package-archive";

TEST_F(NativeUtilityJvmTest, InstallTakesTheFileUriBeforeApi24AndTheFileProviderFrom24) {
    const std::string apk = "/data/user/0/com.vornik.blockpuzzle/files/update.apk";
    const std::string contentUri = "content://com.vornik.blockpuzzle.fileprovider/files/update.apk";
    // Before API 24 the intent carries a file URI and names the installer's activity explicitly.
    // From 24 it carries the provider's content URI, names no activity, and adds a second flag:
    // 0x10000000 combined with 0x1 shows up as 0x10000001 in the started intent.
    const struct {
        std::int32_t sdkInt;
        Lines calls;
    } cases[] = {
        {23,
         {"new Intent(android.intent.action.VIEW)", "Uri.fromFile(" + apk + ")",
          "setDataAndType(file://" + apk + ", " + kApkType + ")", "addFlags(0x10000000)",
          "setClassName(com.android.packageinstaller, com.android.packageinstaller.PackageInstallerActivity)",
          "activity.startActivity(Intent{android.intent.action.VIEW file://" + apk + " " + kApkType +
              " flags=0x10000000 "
              "com.android.packageinstaller/com.android.packageinstaller.PackageInstallerActivity})"}},
        {24,
         {"activity.getApplicationContext()", "appContext.getPackageName()", "new Intent(android.intent.action.VIEW)",
          "FileProvider.getUriForFile(appContext, com.vornik.blockpuzzle.fileprovider, " + apk + ")",
          "setDataAndType(" + contentUri + ", " + kApkType + ")", "addFlags(0x10000000)", "addFlags(0x1)",
          "activity.startActivity(Intent{android.intent.action.VIEW " + contentUri + " " + kApkType +
              " flags=0x10000001})"}},
    };
    for (const auto& c : cases) {
        Device("setSdkInt", "(I)V", {c.sdkInt});
        EXPECT_TRUE(NativeUtility::InstallApp(apk)) << c.sdkInt;
        EXPECT_EQ(Calls(), c.calls) << c.sdkInt;
    }
}

TEST_F(NativeUtilityJvmTest, AnApkOutsideTheSharedPathsIsRefusedWithoutStartingAnything) {
    Device("setSdkInt", "(I)V", {std::int32_t{29}});
    EXPECT_FALSE(NativeUtility::InstallApp("/sdcard/Download/update.apk"));
    const Lines calls = Calls();
    // Must stop the test on an empty list, since back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    // The provider lookup being the last call shows that the work ended there, before the intent
    // got its data or was started.
    EXPECT_EQ(
        calls.back(),
        "FileProvider.getUriForFile(appContext, com.vornik.blockpuzzle.fileprovider, /sdcard/Download/update.apk)");

    // And with no activity to start it from, both paths answer false.
    Device("setCurrentActivity", "(Z)V", {false});
    // Both variants are called directly, so the API level set above does not choose between them.
    EXPECT_FALSE(NativeUtility::InstallAppAboveAPI24("/data/user/0/com.vornik.blockpuzzle/files/update.apk"));
    EXPECT_FALSE(NativeUtility::InstallAppBelowAPI24("/data/user/0/com.vornik.blockpuzzle/files/update.apk"));
    // Other calls may still be recorded before the failure; only a start of an activity is ruled
    // out.
    for (const std::string& call : Calls()) {
        EXPECT_EQ(call.find("startActivity"), std::string::npos) << call;
    }
}

}  // namespace
}  // namespace jvmtest
