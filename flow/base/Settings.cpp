/*
 * Stores the vibration switch as an int, 1 or 0; a stored 2 would read as off.
 */
#include "flow/base/Settings.h"

#include "platform/device/Prefs.h"

bool Settings::VibrationEnabled() { return platform::Prefs::Current().GetInt(Vibration, 1) == 1; }

void Settings::SetVibrationEnabled(bool value) { platform::Prefs::Current().SetInt(Vibration, value ? 1 : 0); }
