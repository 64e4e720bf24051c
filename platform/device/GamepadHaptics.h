#pragma once
// Haptics on a desktop: the preset patterns as rumble of a game controller's motors.
//
// The motors come from whoever holds the controller (the desktop window, platform/gl/GameWindow);
// without a controller, or with one that has no motors, nothing plays.

#include "platform/device/Haptics.h"

#include <cstdint>

namespace platform {

/// Motor strengths (0..65535) and length of one rumble.
struct Rumble {
    std::uint16_t low;
    std::uint16_t high;
    std::uint32_t milliseconds;
    friend bool operator==(const Rumble&, const Rumble&) = default;
};

/// A controller's pair of rumble motors.
class RumbleMotors {
public:
    virtual ~RumbleMotors() = default;
    /// Starts `rumble` at once, replacing one still running. False when there is nothing to
    /// rumble (no controller, or one without motors).
    virtual bool StartRumble(const Rumble& rumble) = 0;
};

class GamepadHaptics final : public Haptics {
public:
    /// Plays on `motors`, which must outlive this.
    explicit GamepadHaptics(RumbleMotors& motors) : _motors(motors) {}

    void Play(HapticPreset preset) override;
    /// The rumble each preset plays: a light tap, a lighter tick, a long heavy buzz.
    static Rumble RumbleFor(HapticPreset preset);

private:
    RumbleMotors& _motors;
};

}  // namespace platform
