/*
 * Covers how points reach the stored scores and the two labels. SetCurrentPointToScore adds to the
 * stored current score, raises the stored best when it is reached and plays a sound for that; its
 * flag decides whether the labels count up over several frames or are written at once. UpdateScore
 * is the count-up routine, which CountUp runs alone while recording the label after each frame.
 * The stored scores change at once even when the labels lag behind, so label checks on the
 * animated path come after Frames.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/board/BoardFixture.h"
#include "game/storage/PreferenceManager.h"

namespace game::test {
namespace {

class GameBoardScoreTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        Build();
        // Sounds made while the board was built would otherwise be mixed with those of the test.
        ClearSounds();
    }

    int AchievementsPlayed() {
        const std::vector<std::string> sounds = Sounds();
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), "Achievement"));
    }

    // The label's text after each frame until it stops changing.
    std::vector<std::string> CountUp(int from, int to) {
        engine::TextLabel* label = currentScoreText;
        board->StartRoutine(board->UpdateScore(from, to, label, nullptr));
        std::vector<std::string> shown{label->text};
        // The limit ends the loop even if the label never settles. An unchanged text is taken as
        // the end, which works because each frame of a running count changes the label.
        for (int frame = 0; frame < 200; ++frame) {
            Frames(1);
            if (label->text == shown.back()) {
                break;
            }
            shown.push_back(label->text);
        }
        return shown;
    }
};

TEST_F(GameBoardScoreTest, AchievementPlaysOnlyOnTheMoveThatReachesANonZeroBest) {
    PreferenceManager::SetBestScore(120);
    PreferenceManager::SetCurrentScore(100);
    // 100 + 30 = 130 passes the best of 120, so the best follows and the sound plays.
    board->SetCurrentPointToScore(30, true);
    EXPECT_EQ(PreferenceManager::CurrentScore(), 130);
    EXPECT_EQ(PreferenceManager::BestScore(), 130);
    EXPECT_EQ(AchievementsPlayed(), 1);
    Frames(60);
    EXPECT_EQ(currentScoreText->text, "130");
    EXPECT_EQ(bestScoreText->text, "130");

    board->SetCurrentPointToScore(10, true);
    EXPECT_EQ(PreferenceManager::BestScore(), 140);
    // Still one in total: the score already stood at the best, so raising both to 140 is silent.
    EXPECT_EQ(AchievementsPlayed(), 1);
    Frames(60);
    EXPECT_EQ(currentScoreText->text, "140");
    EXPECT_EQ(bestScoreText->text, "140");
}

TEST_F(GameBoardScoreTest, FirstGameEverLetsTheBestFollowSilently) {
    // With no best stored yet it counts as 0, and beating 0 is not an achievement.
    board->SetCurrentPointToScore(50, true);
    EXPECT_EQ(PreferenceManager::BestScore(), 50);
    EXPECT_EQ(AchievementsPlayed(), 0);
}

TEST_F(GameBoardScoreTest, RestoredScoreReachingTheBestIsWrittenAtOnce) {
    PreferenceManager::SetBestScore(200);
    // Equalling the best of 200 is enough for the sound. The false flag skips the count-up, so the
    // labels are read without any frame passing.
    board->SetCurrentPointToScore(200, false);
    EXPECT_EQ(AchievementsPlayed(), 1);
    EXPECT_EQ(currentScoreText->text, "200");
    EXPECT_EQ(bestScoreText->text, "200");
}

TEST_F(GameBoardScoreTest, CountUpClosesTheGapInShrinkingSteps) {
    std::vector<std::string> expected;
    // Each step is smaller than the remaining gap: 1000 while more than 1000 is left, then 100,
    // 50, 10, 5 and 1. At 4000 the gap is exactly 1000, so the step drops to 100.
    for (int value = 0; value <= 4000; value += 1000) {
        expected.push_back(std::to_string(value));
    }
    for (int value = 4100; value <= 4900; value += 100) {
        expected.push_back(std::to_string(value));
    }
    for (const char* value : {"4950", "4960", "4970", "4980", "4990", "4995", "4996", "4997", "4998", "4999", "5000"}) {
        expected.emplace_back(value);
    }
    EXPECT_EQ(CountUp(0, 5000), expected);
}

TEST_F(GameBoardScoreTest, CountUpHasNoTenThousandStep) {
    const std::vector<std::string> shown = CountUp(0, 60000);
    ASSERT_GE(shown.size(), 3U);
    // A gap of 60000 would leave room for steps of 10000, yet the first one is 1000.
    EXPECT_EQ(shown[1], "1000");
    EXPECT_EQ(shown.back(), "60000");

    const std::vector<std::string> big = CountUp(0, 25'000'000);
    EXPECT_EQ(big[1], "10000000");
    // Two steps of 10 million reach 20 million. The 5 million left then call for steps of 1
    // million, so entry 3 is 21 million.
    EXPECT_EQ(big[3], "21000000");
    EXPECT_EQ(big.back(), "25000000");
}

TEST_F(GameBoardScoreTest, CountUpDownwardsShowsNothing) {
    currentScoreText->text = "keep";
    // A target below the start ends the routine before it writes anything, not even the start
    // value.
    EXPECT_EQ(CountUp(10, 5), std::vector<std::string>{"keep"});
}

// A stored score near the top of the range (an old or tampered store) holds at the limit
// instead of wrapping to a negative score.
TEST_F(GameBoardScoreTest, ScoresHoldAtTheTopOfTheRange) {
    constexpr int kTop = std::numeric_limits<int>::max();
    PreferenceManager::SetCurrentScore(kTop - 5);
    PreferenceManager::SetBestScore(kTop - 5);
    // The sum would pass the limit by 25, since the stored score is 5 short of it and 30 are
    // added.
    board->SetCurrentPointToScore(30, false);
    EXPECT_EQ(PreferenceManager::CurrentScore(), kTop);
    EXPECT_EQ(PreferenceManager::BestScore(), kTop);
    EXPECT_EQ(currentScoreText->text, std::to_string(kTop));

    board->CurrentChestValue = kTop - 1;
    // The chest counter follows the same rule: one below the limit plus 3 stops at the limit.
    board->SetChestProgress(3);
    EXPECT_EQ(board->CurrentChestValue, kTop);
}

}  // namespace
}  // namespace game::test
