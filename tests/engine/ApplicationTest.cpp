/*
 * Checks that a quit request is shared static state in which the first failing exit code and its
 * reason stay put until the request is cleared.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Application.h"

namespace {

using engine::Application;

class ApplicationTest : public ::testing::Test {
protected:
    // The request outlives the test body, so without this it would leak into whichever test runs
    // next.
    void TearDown() override { Application::ClearQuitRequest(); }
};

// The first reason to fail is the one the player sees, whatever asks to quit after it.
TEST_F(ApplicationTest, AQuitKeepsTheFirstFailureAndItsReason) {
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Application::QuitExitCode(), Application::kExitOk);

    // The plain quit above does not block this first failure.
    Application::Quit(3, "level file: no pieces");
    Application::Quit(Application::kExitOk, "the window was closed");
    Application::Quit(Application::kExitFailure, "later trouble");
    EXPECT_EQ(Application::QuitExitCode(), 3);
    EXPECT_EQ(Application::QuitReason(), "level file: no pieces");

    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_EQ(Application::QuitExitCode(), Application::kExitOk);
    EXPECT_EQ(Application::QuitReason(), "");
}

}  // namespace
