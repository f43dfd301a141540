/*
 * Checks the pulse length for each feedback kind and the path a vibration takes. By default a
 * pulse goes to the back end of the current scene; once a bridge is set, pulses, patterns and
 * cancels go to the bridge instead. The bridge is shared state, so a test that sets one has to
 * clear it again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/audio/FeedbackType.h"
#include "game/audio/Vibration.h"
#include "game/audio/VibratorBridge.h"

namespace game {
namespace {

TEST(VibrationTest, PulseLengthsByKind) {
    // Kinds 0 to 6 have a length of their own; 7 and every other number listed here fall back to 0
    // ms.
    const std::vector<std::pair<int, std::int64_t>> table{
        {0, 50}, {1, 200}, {2, 300}, {3, 800}, {4, 500}, {5, 400}, {6, 600}, {7, 0}, {8, 0}, {-1, 0}, {1000, 0},
    };
    for (const auto& [kind, milliseconds] : table) {
        EXPECT_EQ(Vibration::GetVibrationTime(static_cast<FeedbackType>(kind)), milliseconds) << kind;
    }
}

TEST(VibrationTest, PulsesReachTheBackEndOnlyWhenVibrationIsOn) {
    engine::HeadlessBackend backend;
    engine::Scene scene(&backend);
    Vibration::Vibrate(FeedbackType::ImpactLight, true);
    Vibration::Vibrate(FeedbackType::None, true);  // still sent, at 0 ms
    Vibration::Vibrate(static_cast<FeedbackType>(8), true);
    Vibration::Vibrate(FeedbackType::ImpactHeavy, false);
    // Three of the four calls arrive: 200 for ImpactLight, 0 for None and 0 for the unlisted kind
    // 8. The last one was made with vibration off.
    EXPECT_EQ(backend.vibrations(), (std::vector<std::int64_t>{200, 0, 0}));
    EXPECT_TRUE(Vibration::HasVibrator());
}

// Has no expectations: it passes if the calls return although no scene exists to supply a back
// end.
TEST(VibrationTest, WithoutASceneNothingHappens) {
    Vibration::Vibrate(FeedbackType::Success, true);
    Vibration::Vibrate({100, 50}, 0);
    Vibration::Cancel();
}

// Keeps the arguments of each call in order, so a test can compare whole sequences.
class RecordingVibrator : public VibratorBridge {
public:
    void Vibrate(std::int64_t milliseconds) override { pulses.push_back(milliseconds); }
    void Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) override {
        patterns.push_back(pattern);
        repeats.push_back(repeat);
    }
    void Cancel() override { ++cancels; }

    std::vector<std::int64_t> pulses;
    std::vector<std::vector<std::int64_t>> patterns;
    std::vector<std::int32_t> repeats;
    int cancels = 0;
};

TEST(VibrationTest, APlatformVibratorTakesEveryCall) {
    engine::HeadlessBackend backend;
    engine::Scene scene(&backend);
    RecordingVibrator vibrator;
    Vibration::SetBridge(&vibrator);
    Vibration::Vibrate(FeedbackType::Warning, true);
    Vibration::Vibrate(FeedbackType::Failure, false);
    Vibration::Vibrate({0, 100, 50, 100}, 2);
    Vibration::Cancel();
    // The bridge is set as a raw pointer to a local object, so it must be cleared before that
    // object goes out of scope, or later tests would call into a dead one.
    Vibration::SetBridge(nullptr);

    // Only Warning shows up, as 400 ms; Failure was sent with vibration off and is dropped before
    // it reaches the bridge.
    EXPECT_EQ(vibrator.pulses, (std::vector<std::int64_t>{400}));
    EXPECT_EQ(vibrator.patterns, (std::vector<std::vector<std::int64_t>>{{0, 100, 50, 100}}));
    EXPECT_EQ(vibrator.repeats, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(vibrator.cancels, 1);
    EXPECT_TRUE(backend.vibrations().empty());
}

}  // namespace
}  // namespace game
