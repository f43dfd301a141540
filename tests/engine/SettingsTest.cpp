/*
 * Settings live in one process-wide store behind static calls: Load fills it from a JSON file,
 * Override changes one entry from key=value text, and the typed getters read it back. Because the
 * store outlives a single test, the fixture clears it before and after each one, so values cannot
 * leak into the next. Apart from the shipped-file test, the tests write their own JSON into a
 * temporary folder and load that. Refusals are checked through the returned bool, part of the
 * message, and the earlier values still being readable.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/Application.h"
#include "engine/Settings.h"
#include "tests/support/TempDataFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Settings;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::Clear(); }
    void TearDown() override { Settings::Clear(); }

    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file, so the text is on disk before the path reaches Load. Calls within one test share the
    // name settings.json, so a later call replaces the earlier text.
    fs::path Write(const std::string& text) const {
        const fs::path file = folder_ / "settings.json";
        std::ofstream(file) << text;
        return file;
    }

    testsupport::TempDataFolder folder_{"settings", testsupport::TempDataFolder::Stores::Closed};
};

// Reads the file in the application's content folder, so a changed value there has to be changed
// here too. The default 0 for versionCode differs from the expected 1, so a missing key cannot
// pass.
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
    // A fraction is not cut to fit: 0.5 would become 0, but the default -1 comes back.
    EXPECT_EQ(Settings::GetInt("ratio", -1), -1);
    EXPECT_EQ(Settings::GetInt("url", -1), -1);
    EXPECT_TRUE(Settings::GetBool("on", false));
    EXPECT_FALSE(Settings::GetBool("word", false));
    EXPECT_TRUE(Settings::HasKey("url"));
    // Keys are matched with their case, so "URL" does not find "url".
    EXPECT_FALSE(Settings::HasKey("URL"));
}

TEST_F(SettingsTest, OverridesReplaceLoadedValuesAndKeepEverythingAfterTheFirstEquals) {
    ASSERT_TRUE(Settings::Load(
        Write(R"({"backendBaseUrl": "http://127.0.0.1:8765/", "versionCode": 1, "sound": true, "empty": "x",
                  "ratio": 0.5})")));
    // The split is at the first equals sign: the key is backendBaseUrl and the second one stays in
    // the value as part of "?a=b".
    EXPECT_TRUE(Settings::Override("backendBaseUrl=http://10.0.0.2:9000/?a=b"));
    EXPECT_TRUE(Settings::Override("versionCode=42"));
    EXPECT_TRUE(Settings::Override("sound=false"));
    // An empty value is a value for a text setting. The default "x" asked for below shows that the
    // key is still there and is not treated as missing.
    EXPECT_TRUE(Settings::Override("empty="));
    // The loaded 0.5 makes this a fractional setting, and an override keeps that kind: "2" is
    // stored as 2.0 and reads back as the text "2.0".
    EXPECT_TRUE(Settings::Override("ratio=2"));
    EXPECT_EQ(Settings::GetString("backendBaseUrl"), "http://10.0.0.2:9000/?a=b");
    EXPECT_EQ(Settings::GetInt("versionCode", 0), 42);
    EXPECT_FALSE(Settings::GetBool("sound", true));
    EXPECT_EQ(Settings::GetString("empty", "x"), "");
    EXPECT_EQ(Settings::GetString("ratio"), "2.0");
}

// A typo on the command line must not pass silently as a setting nobody reads.
TEST_F(SettingsTest, AnOverrideMustNameAKnownKeyAndFitItsKind) {
    // The kind of each loaded value decides how an override for that key is parsed: text, whole
    // number, bool and fraction.
    ASSERT_TRUE(Settings::Load(Write(R"({"url": "http://x/", "versionCode": 1, "sound": true, "ratio": 0.5})")));
    struct Case {
        const char* assignment;
        const char* message;  // a part of the reason
    };
    // Text without an equals sign, even empty text, is told the key=value form, while "=value" has
    // the sign but no key. The known keys are listed alphabetically, not in file order. 1.5 is
    // refused instead of being cut to 1, the twenty nines exceed a 64-bit integer, and "inf" is
    // refused although common number parsers accept it.
    const Case cases[] = {
        {"noEquals", "key=value"},
        {"=value", "needs a key"},
        {"", "key=value"},
        {"URL=http://y/", "unknown setting \"URL\" (known: ratio, sound, url, versionCode)"},
        {"versionCode=abc", "\"versionCode\" needs a whole number, not \"abc\""},
        {"versionCode=1.5", "needs a whole number"},
        {"versionCode=", "needs a whole number"},
        {"versionCode=99999999999999999999", "needs a whole number"},
        {"sound=yes", "\"sound\" needs true or false"},
        {"sound=1", "needs true or false"},
        {"ratio=half", "\"ratio\" needs a number"},
        {"ratio=inf", "needs a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        std::string error;
        EXPECT_FALSE(Settings::Override(c.assignment, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_EQ(Settings::GetInt("versionCode", 0), 1);
    EXPECT_TRUE(Settings::GetBool("sound", false));
}

TEST_F(SettingsTest, AFileThatDoesNotReadLeavesTheSettingsAsTheyWere) {
    ASSERT_TRUE(Settings::Load(Write(R"({"kept": "yes"})")));
    // The first text is broken JSON and the second is valid but has a list at the top. The others
    // are valid objects whose value is an object, a list or null, none of which a setting can
    // hold.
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
    EXPECT_FALSE(Settings::Load(folder_.path(), &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // The thousand brackets are balanced, so this is well-formed JSON and only the depth limit can
    // refuse it.
    const std::string deep = R"({"a": )" + std::string(1000, '[') + std::string(1000, ']') + "}";
    EXPECT_FALSE(Settings::Load(Write(deep), &error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    EXPECT_EQ(Settings::GetString("kept"), "yes");
}

}  // namespace
