/*
 * Sends pulses through the static Vibration functions and through separate AndroidVibrator
 * objects, and checks what reaches the vibrator service. The service lookup is itself a recorded
 * call, so the record also shows when the service is fetched, kept or asked for again.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "game/audio/AndroidVibrator.h"
#include "game/audio/FeedbackType.h"
#include "game/audio/Vibration.h"
#include "tests/jvm/JvmFixture.h"

namespace jvmtest {
namespace {

using game::FeedbackType;
using game::Vibration;
using Lines = std::vector<std::string>;

class VibrationJvmTest : public JvmTest {};

TEST_F(VibrationJvmTest, PulsesReachTheVibratorServiceWithTheirLength) {
    Calls();
    Vibration::Vibrate(FeedbackType::ImpactHeavy, true);
    Vibration::Vibrate(FeedbackType::None, true);
    // The false flag suppresses the pulse entirely, unlike None above, which still sends a pulse
    // of length 0.
    Vibration::Vibrate(FeedbackType::Success, false);
    Vibration::Vibrate({0, 100, 50, 100}, 2);
    Vibration::Cancel();
    Lines calls = Calls();
    // The service is fetched once, on the first pulse this program asks for.
    std::erase(calls, "activity.getSystemService(vibrator)");
    EXPECT_EQ(calls, (Lines{"vibrate(800)", "vibrate(0)", "vibrate([0, 100, 50, 100], 2)", "cancel()"}));
}

TEST_F(VibrationJvmTest, TheServiceIsFetchedOnFirstNeedAndKept) {
    // A separate object has its own lookup state, so earlier tests cannot have fetched its service
    // already.
    game::AndroidVibrator vibrator;
    EXPECT_TRUE(Calls().empty());
    vibrator.Vibrate(std::int64_t{50});
    vibrator.Vibrate(std::int64_t{200});
    EXPECT_EQ(Calls(), (Lines{"activity.getSystemService(vibrator)", "vibrate(50)", "vibrate(200)"}));
}

TEST_F(VibrationJvmTest, ADeviceWithoutAVibratorGetsNothing) {
    Device("setVibratorPresent", "(Z)V", {false});
    game::AndroidVibrator vibrator;
    vibrator.Vibrate(std::int64_t{300});
    vibrator.Vibrate({100, 100}, -1);
    vibrator.Cancel();
    // Three requests led to a single lookup, so the answer that there is no vibrator is remembered
    // as well.
    EXPECT_EQ(Calls(), Lines{"activity.getSystemService(vibrator)"});

    // With no activity yet, nothing is kept and the next pulse asks again.
    Device("setCurrentActivity", "(Z)V", {false});
    game::AndroidVibrator early;
    early.Vibrate(std::int64_t{300});
    Device("setCurrentActivity", "(Z)V", {true});
    Device("setVibratorPresent", "(Z)V", {true});
    // The same object asks again once an activity exists: the failed attempt before left no
    // remembered answer, and the 300 pulse is lost rather than sent late.
    early.Vibrate(std::int64_t{400});
    EXPECT_EQ(Calls(), (Lines{"activity.getSystemService(vibrator)", "vibrate(400)"}));
}

}  // namespace
}  // namespace jvmtest
