#pragma once
// Kinds of haptic feedback the game asks for; a later kind in VibrationHandler's order wins.

namespace Quillmoor::Scripts {

enum class MyHapticTypes { LightImpact = 0, Selection = 1, Failure = 2 };

}  // namespace Quillmoor::Scripts
