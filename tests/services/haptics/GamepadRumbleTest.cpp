// The game's haptic requests as gamepad rumble: the handler picks a frame's pattern, the pad's
// motors play that pattern's rumble.

#include "flow/base/Settings.h"
#include "platform/core/World.h"
#include "platform/device/GamepadHaptics.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"
#include "services/haptics/MyVibration.h"

#include <gtest/gtest.h>

#include <vector>

namespace gamepad_rumble_test {

using platform::GamepadHaptics;
using platform::HapticPreset;
using platform::Rumble;
using Quillmoor::Scripts::MyHapticTypes;
using Quillmoor::Scripts::MyVibration;

// Stands in for the pad and keeps each rumble it is asked to start, so that a test can count them
// and compare their patterns.
struct Motors final : platform::RumbleMotors {
    std::vector<Rumble> started;
    bool StartRumble(const Rumble& rumble) override {
        started.push_back(rumble);
        // Reports each start as successful, so the tests do not cover a pad that refuses.
        return true;
    }
};

struct GamepadRumbleTest : ::testing::Test {
    void SetUp() override {
        platform::Prefs::SetCurrent(&prefs);
        platform::Haptics::SetCurrent(&haptics);
    }
    // Takes the current objects away before the fixture's members are destroyed, so no global
    // keeps pointing at them.
    void TearDown() override {
        platform::Haptics::SetCurrent(nullptr);
        platform::Prefs::SetCurrent(nullptr);
    }
    /// Asks for `kinds` between frames and runs the frame they play in.
    std::vector<Rumble> Frame(std::vector<MyHapticTypes> kinds) {
        // Cleared before the requests are made, so the result holds this frame's rumbles only.
        motors.started.clear();
        for (MyHapticTypes k : kinds) MyVibration::Haptic(k);
        world.Tick(1.0f / 60);
        return motors.started;
    }

    platform::Prefs prefs;
    Motors motors;
    // Built from the motors, so it has to be declared after them.
    GamepadHaptics haptics{motors};
    platform::World world;
};

TEST_F(GamepadRumbleTest, AFramesRequestsRumbleOnceWithTheMostImportantPattern) {
    using enum MyHapticTypes;
    // The expected rumbles come from the same lookup the pad uses, so this test checks which
    // pattern is chosen and not how strong it is.
    const Rumble light = GamepadHaptics::RumbleFor(HapticPreset::LightImpact);
    const Rumble failure = GamepadHaptics::RumbleFor(HapticPreset::Failure);
    const Rumble selection = GamepadHaptics::RumbleFor(HapticPreset::Selection);
    EXPECT_EQ(Frame({LightImpact, LightImpact, LightImpact}), std::vector{light}) << "a burst of coins is one tap";
    // Failure stands in the middle of the list, so neither the first nor the last request wins by
    // its position.
    EXPECT_EQ(Frame({LightImpact, Failure, Selection}), std::vector{failure});
    EXPECT_EQ(Frame({Selection}), std::vector{selection});
    EXPECT_TRUE(Frame({}).empty());
}

TEST_F(GamepadRumbleTest, VibrationSwitchedOffInTheSettingsKeepsThePadStill) {
    Settings::SetVibrationEnabled(false);
    EXPECT_TRUE(Frame({MyHapticTypes::Failure}).empty());
    Settings::SetVibrationEnabled(true);
    // The same request now rumbles, which shows that the silence above came from the setting.
    EXPECT_EQ(Frame({MyHapticTypes::Failure}), std::vector{GamepadHaptics::RumbleFor(HapticPreset::Failure)});
}

}  // namespace gamepad_rumble_test
