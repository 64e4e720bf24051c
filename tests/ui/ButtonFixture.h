#pragma once
// What every button test stands on: a world, an in-memory store and recorded haptics, both
// installed for the test and taken away after it.

#include "platform/core/World.h"
#include "platform/device/Haptics.h"
#include "platform/device/Prefs.h"

#include <gtest/gtest.h>

struct ButtonFixture : ::testing::Test {
    void SetUp() override {
        platform::Prefs::SetCurrent(&prefs);
        platform::Haptics::SetCurrent(&haptics);
    }
    void TearDown() override {
        platform::Haptics::SetCurrent(nullptr);
        platform::Prefs::SetCurrent(nullptr);
    }

    platform::Prefs prefs;
    platform::RecordingHaptics haptics;
    platform::World world;
};
