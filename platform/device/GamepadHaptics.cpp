#include "platform/device/GamepadHaptics.h"

namespace platform {

Rumble GamepadHaptics::RumbleFor(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return {0x4000, 0x6000, 40};
        case HapticPreset::Selection:
            return {0x0000, 0x3000, 20};
        case HapticPreset::Failure:
            return {0xC000, 0x8000, 250};
    }
    return {0, 0, 0};
}

// A pad without motors refuses; that is not worth a log line per tap.
void GamepadHaptics::Play(HapticPreset preset) { _motors.StartRumble(RumbleFor(preset)); }

}  // namespace platform
