#include "platform/core/Log.h"
#include "platform/device/GamepadHaptics.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(GamepadHaptics, PresetsRumbleByWeightAndNoControllerPlaysNothing) {
    const Rumble light = GamepadHaptics::RumbleFor(HapticPreset::LightImpact);
    const Rumble tick = GamepadHaptics::RumbleFor(HapticPreset::Selection);
    const Rumble failure = GamepadHaptics::RumbleFor(HapticPreset::Failure);
    EXPECT_LT(tick.milliseconds, light.milliseconds);
    EXPECT_LT(light.milliseconds, failure.milliseconds);
    EXPECT_LT(tick.low + tick.high, light.low + light.high);
    EXPECT_LT(light.low + light.high, failure.low + failure.high);

    // The test machines have no controller: every preset is a quiet no-op, however often asked.
    CaptureLog log;
    GamepadHaptics haptics;
    for (int i = 0; i < 3; ++i)
        for (auto p : {HapticPreset::LightImpact, HapticPreset::Selection, HapticPreset::Failure}) haptics.Play(p);
    EXPECT_FALSE(haptics.HasController());
    EXPECT_LE(log.Lines().size(), 1u);  // at most the one line saying rumble is off
}
