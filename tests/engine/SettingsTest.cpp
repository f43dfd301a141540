#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/Application.h"
#include "engine/Settings.h"

namespace {

namespace fs = std::filesystem;
using engine::Settings;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Clear();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ =
            fs::temp_directory_path() / ("bp-settings-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        Settings::Clear();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path Write(const std::string& text) const {
        const fs::path file = folder_ / "settings.json";
        std::ofstream(file) << text;
        return file;
    }

    fs::path folder_;
};

TEST_F(SettingsTest, TheShippedFileHoldsTheDeploymentValues) {
    std::string error;
    ASSERT_TRUE(Settings::Load(engine::Application::contentPath() / "settings.json", &error)) << error;
    EXPECT_EQ(Settings::GetString("backendBaseUrl"), "http://127.0.0.1:8765/");
    EXPECT_EQ(Settings::GetString("storePagePrefix"), "https://store.example/store/apps/details?id=");
    EXPECT_EQ(Settings::GetString("packageIdentifier"), "com.vornik.blockpuzzle");
    EXPECT_EQ(Settings::GetString("versionName"), "1.0.0");
    EXPECT_EQ(Settings::GetInt("versionCode", 0), 1);
}

TEST_F(SettingsTest, ValuesReadAsTheKindAskedForOrTheDefault) {
    ASSERT_TRUE(Settings::Load(Write(R"({"url": "http://x/", "code": 7, "ratio": 0.5, "on": true, "word": "yes"})")));
    EXPECT_EQ(Settings::GetString("code"), "7");
    EXPECT_EQ(Settings::GetString("on"), "true");
    EXPECT_EQ(Settings::GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(Settings::GetInt("code", 0), 7);
    EXPECT_EQ(Settings::GetInt("ratio", -1), -1);
    EXPECT_EQ(Settings::GetInt("url", -1), -1);
    EXPECT_TRUE(Settings::GetBool("on", false));
    EXPECT_FALSE(Settings::GetBool("word", false));
    EXPECT_TRUE(Settings::HasKey("url"));
    EXPECT_FALSE(Settings::HasKey("URL"));
}

TEST_F(SettingsTest, OverridesReplaceLoadedValuesAndKeepEverythingAfterTheFirstEquals) {
    ASSERT_TRUE(Settings::Load(Write(R"({"backendBaseUrl": "http://127.0.0.1:8765/", "versionCode": 1})")));
    EXPECT_TRUE(Settings::Override("backendBaseUrl=http://10.0.0.2:9000/?a=b"));
    EXPECT_TRUE(Settings::Override("versionCode=42"));
    EXPECT_TRUE(Settings::Override("sound=false"));
    EXPECT_TRUE(Settings::Override("empty="));
    EXPECT_EQ(Settings::GetString("backendBaseUrl"), "http://10.0.0.2:9000/?a=b");
    EXPECT_EQ(Settings::GetInt("versionCode", 0), 42);
    EXPECT_FALSE(Settings::GetBool("sound", true));
    EXPECT_EQ(Settings::GetString("empty", "x"), "");

    for (const char* malformed : {"noEquals", "=value", ""}) {
        std::string error;
        EXPECT_FALSE(Settings::Override(malformed, &error)) << malformed;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(SettingsTest, AFileThatDoesNotReadLeavesTheSettingsAsTheyWere) {
    ASSERT_TRUE(Settings::Load(Write(R"({"kept": "yes"})")));
    const char* bad[] = {"{not json", R"(["a", "b"])", R"({"nested": {"a": 1}})", R"({"list": [1]})",
                         R"({"nothing": null})"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(Settings::Load(Write(text), &error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Settings::GetString("kept"), "yes");
    }
    std::string error;
    EXPECT_FALSE(Settings::Load(folder_ / "absent.json", &error));
    EXPECT_NE(error.find("absent.json"), std::string::npos);
}

}  // namespace
