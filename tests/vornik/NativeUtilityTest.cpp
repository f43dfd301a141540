/*
 * Checks that the version code and name follow the engine's settings, and that the calls meant for
 * Android give neutral answers on a desktop.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Settings.h"
#include "vornik/NativeUtility.h"

namespace {

using vornik::NativeUtility;

class NativeUtilityDesktopTest : public ::testing::Test {
protected:
    // Settings are shared by the whole process; clearing them here also covers a test that an
    // ASSERT ended early.
    void TearDown() override { engine::Settings::Clear(); }
};

TEST_F(NativeUtilityDesktopTest, TheVersionComesFromTheSettings) {
    ASSERT_TRUE(engine::Settings::Load(engine::Application::contentPath() / "settings.json"));
    EXPECT_EQ(NativeUtility::VersionCode(), 1);
    EXPECT_EQ(NativeUtility::GetVersionName(), "1.0.0");

    // An override replaces the value loaded from the file, so it must come after Load.
    ASSERT_TRUE(engine::Settings::Override("versionCode=42"));
    ASSERT_TRUE(engine::Settings::Override("versionName=2.3.1"));
    EXPECT_EQ(NativeUtility::VersionCode(), 42);
    EXPECT_EQ(NativeUtility::GetVersionName(), "2.3.1");

    // Without settings the code falls back to 0 and the name to an empty string.
    engine::Settings::Clear();
    EXPECT_EQ(NativeUtility::VersionCode(), 0);
    EXPECT_EQ(NativeUtility::GetVersionName(), "");
}

TEST_F(NativeUtilityDesktopTest, TheDeviceHasNoAndroidToAsk) {
    EXPECT_EQ(NativeUtility::SDKInt(), 0);
    EXPECT_EQ(NativeUtility::BuildTags(), "");
    EXPECT_NO_THROW(NativeUtility::OnBackPressed());
    EXPECT_FALSE(NativeUtility::InstallApp("/tmp/update.apk"));
    EXPECT_FALSE(NativeUtility::InstallAppAboveAPI24("/tmp/update.apk"));
    EXPECT_FALSE(NativeUtility::InstallAppBelowAPI24("/tmp/update.apk"));
}

}  // namespace
