#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using app::CommandLine;

TEST(CommandLineTest, EveryOptionReadsInBothSpellings) {
    std::string error;
    const auto line =
        CommandLine::Parse({"--data-dir", "/tmp/d", "--headless", "--frames=120", "--seed", "4294967295", "--setting",
                            "a=1", "--setting=b=x=y", "--script", "play.txt", "--content=/tmp"},
                           &error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->frames, 120);
    EXPECT_EQ(line->seed, 4294967295U);
    EXPECT_EQ(line->settings, (std::vector<std::string>{"a=1", "b=x=y"}));
    EXPECT_EQ(line->script, std::filesystem::path("play.txt"));
    EXPECT_EQ(line->contentDir, std::filesystem::path("/tmp"));
    EXPECT_FALSE(line->help);

    const auto bare = CommandLine::Parse({}, &error);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->headless);
    EXPECT_FALSE(bare->frames);
    EXPECT_FALSE(bare->seed);
    EXPECT_TRUE(CommandLine::Parse({"--help"}, &error)->help);
    EXPECT_TRUE(CommandLine::Parse({"-h"}, &error)->help);
}

TEST(CommandLineTest, BadOptionsAndValuesAreRefusedWithOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--fast"}, "unknown option --fast"},
        {{"--fast=1"}, "unknown option --fast"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"level1"}, "unexpected argument \"level1\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number of at least 1, not \"0\""},
        {{"--frames", "-5"}, "--frames needs a whole number of at least 1, not \"-5\""},
        {{"--frames", "ten"}, "--frames needs a whole number of at least 1, not \"ten\""},
        {{"--frames", "99999999999"}, "--frames needs a whole number of at least 1"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not \"-1\""},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "12abc"}, "--seed needs a whole number"},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--script", ""}, "--script needs a file"},
        {{"--headless", "--setting"}, "--setting needs a value"},
        {{"--content", "/nonexistent/content"}, "--content needs a folder that exists, not \"/nonexistent/content\""},
        {{"--content", "/dev/null"}, "--content needs a folder that exists"},
        {{"--content="}, "--content needs a folder that exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.arguments, &error));
        EXPECT_EQ(error.rfind(c.message, 0), 0U) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
