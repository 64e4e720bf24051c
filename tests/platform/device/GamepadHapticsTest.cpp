/*
 * Checks which rumble GamepadHaptics asks for with each haptic preset, and that it stays silent
 * without a pad. Play passes the pattern to a RumbleMotors implementation, here one that records
 * each request it accepts.
 */
#include "platform/core/Log.h"
#include "platform/device/GamepadHaptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace gamepad_haptics_test {

using namespace platform;

/// Motors that keep what they were asked to play; `present` false stands for no pad.
struct Motors final : RumbleMotors {
    bool present = true;
    std::vector<Rumble> started;
    bool StartRumble(const Rumble& rumble) override {
        // A refused request is not recorded, so the list holds only what a connected pad would
        // have played.
        if (!present) return false;
        started.push_back(rumble);
        return true;
    }
};

TEST(GamepadHaptics, PresetsRumbleByWeight) {
    const Rumble light = GamepadHaptics::RumbleFor(HapticPreset::LightImpact);
    const Rumble tick = GamepadHaptics::RumbleFor(HapticPreset::Selection);
    const Rumble failure = GamepadHaptics::RumbleFor(HapticPreset::Failure);
    EXPECT_LT(tick.milliseconds, light.milliseconds);
    EXPECT_LT(light.milliseconds, failure.milliseconds);
    // Strength is taken as the sum of both motors, because Selection leaves the low one at 0 and
    // could not be ranked by that alone.
    EXPECT_LT(tick.low + tick.high, light.low + light.high);
    EXPECT_LT(light.low + light.high, failure.low + failure.high);
    // Every pattern is felt, and none outlasts a moment of play.
    for (const Rumble& r : {light, tick, failure}) {
        EXPECT_GT(r.low + r.high, 0);
        EXPECT_GT(r.milliseconds, 0u);
        EXPECT_LE(r.milliseconds, 500u);
    }
}

TEST(GamepadHaptics, EachPresetStartsItsRumbleOnTheMotors) {
    struct Case {
        HapticPreset preset;
        Rumble rumble;
    };
    // Each rumble is given as low motor, high motor and milliseconds.
    const Case cases[] = {
        {HapticPreset::LightImpact, {0x4000, 0x6000, 40}},
        {HapticPreset::Selection, {0x0000, 0x3000, 20}},
        {HapticPreset::Failure, {0xC000, 0x8000, 250}},
    };
    // Declared before the haptics, which keep referring to it and so must not outlive it.
    Motors motors;
    GamepadHaptics haptics(motors);
    std::vector<Rumble> expected;
    for (const Case& c : cases) {
        haptics.Play(c.preset);
        expected.push_back(c.rumble);
    }
    EXPECT_EQ(motors.started, expected);
}

TEST(GamepadHaptics, WithoutAPadNothingPlaysAndNothingIsLogged) {
    CaptureLog log;
    Motors motors;
    motors.present = false;
    GamepadHaptics haptics(motors);
    // Three rounds of three presets make nine refused requests, so a warning given only once would
    // be caught as well.
    for (int i = 0; i < 3; ++i)
        for (auto p : {HapticPreset::LightImpact, HapticPreset::Selection, HapticPreset::Failure}) haptics.Play(p);
    EXPECT_TRUE(motors.started.empty());
    EXPECT_TRUE(log.Lines().empty());

    motors.present = true;  // a pad plugged in later rumbles from the next pattern on
    haptics.Play(HapticPreset::Failure);
    // Exactly one entry: the pad is asked afresh at each Play, and the nine earlier patterns were
    // dropped, not saved up.
    EXPECT_EQ(motors.started, std::vector{GamepadHaptics::RumbleFor(HapticPreset::Failure)});
}

}  // namespace gamepad_haptics_test
