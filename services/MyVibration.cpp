/*
 * Passes haptic requests on to the shared VibrationHandler, and drops them while vibration is
 * switched off in the settings.
 */
#include "services/MyVibration.h"

#include "flow/Settings.h"
#include "services/VibrationHandler.h"

namespace Quillmoor::Scripts {

void MyVibration::Haptic(MyHapticTypes hapticType) {
    if (!::Settings::VibrationEnabled()) return;
    VibrationHandler::Instance().AddVibration(hapticType);
}

}  // namespace Quillmoor::Scripts
