// Settings are one store for the whole process; the test program clears it before every
// test, so what one test loads never reaches the next (the shipped backend address above all).
#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "tests/support/ShippedSettings.h"

namespace {

// gtest runs the tests of a file in the order they are written.
TEST(FreshSettingsTest, AFirstTestLoadsTheShippedSettings) {
    testsupport::LoadShippedSettings();
    EXPECT_EQ(engine::Settings::GetString("backendBaseUrl"), testsupport::kClosedBackend);
}

TEST(FreshSettingsTest, TheNextStartsWithNone) { EXPECT_FALSE(engine::Settings::HasKey("backendBaseUrl")); }

}  // namespace
