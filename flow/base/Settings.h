#pragma once
// Player settings kept in the preference store. Writes are not flushed: they reach storage at
// the store's next flush.

#include <string_view>

class Settings {
public:
    Settings() = delete;

    /// Preference key of the vibration switch.
    static constexpr std::string_view Vibration = "Vibration";

    /// True exactly when the stored int is 1; an absent key reads as 1 (on).
    static bool VibrationEnabled();
    static void SetVibrationEnabled(bool value);
};
