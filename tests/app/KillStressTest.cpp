// The short version of the kill-safety stress (bench/KillStress runs a thousand kills):
// games killed at random moments always come back as the last save that had finished, or
// the one being written, never mixed and never from a damaged store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/KillStress.h"

namespace app {
namespace {

TEST(KillStressTest, AGameKilledAtRandomMomentsComesBackWhole) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bp-kill-stress-test-" + std::to_string(::getpid()));
    KillStress stress(dir, 7);
    const KillStress::Result result = stress.Run(24, 5, 250, nullptr);
    EXPECT_EQ(result.kills, 24);
    EXPECT_GE(result.savesWritten, result.kills) << "a killed game never saved: the test proves nothing";
    EXPECT_EQ(result.lost, 0) << result.Summary();
    EXPECT_EQ(result.mixed, 0) << result.Summary();
    EXPECT_EQ(result.damaged, 0) << result.Summary();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace app
