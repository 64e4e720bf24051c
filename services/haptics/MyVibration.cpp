/*
 * Gates haptic requests on the vibration setting, then passes them to the handler that picks one
 * per frame.
 */
#include "services/haptics/MyVibration.h"

#include "flow/base/Settings.h"
#include "services/haptics/VibrationHandler.h"

namespace Quillmoor::Scripts {

void MyVibration::Haptic(MyHapticTypes hapticType) {
    if (!::Settings::VibrationEnabled()) return;
    VibrationHandler::Instance().AddVibration(hapticType);
}

}  // namespace Quillmoor::Scripts
