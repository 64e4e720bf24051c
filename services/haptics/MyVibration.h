#pragma once
// The game's entry point for haptic feedback.

#include "services/haptics/MyHapticTypes.h"

namespace Quillmoor::Scripts {

class MyVibration {
public:
    MyVibration() = delete;

    /// Queues `hapticType` for this frame's pattern while Settings::VibrationEnabled() is on;
    /// otherwise does nothing (and creates no handler). Needs a running world.
    static void Haptic(MyHapticTypes hapticType);
};

}  // namespace Quillmoor::Scripts
