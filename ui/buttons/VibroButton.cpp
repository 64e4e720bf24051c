/*
 * Flips the vibration setting on click and picks the picture from it, both at start and after a
 * flip.
 */
#include "ui/buttons/VibroButton.h"

#include "flow/base/Settings.h"
#include "services/haptics/MyVibration.h"

CANDY_COMPONENT(VibroButton)

void VibroButton::OnStart() { ChangeImage(); }

void VibroButton::ClickButton() {
    MyButton::ClickButton();
    Settings::SetVibrationEnabled(!Settings::VibrationEnabled());
    // Read after the flip, so switching on gives this tick and switching off does not.
    if (Settings::VibrationEnabled())
        Quillmoor::Scripts::MyVibration::Haptic(Quillmoor::Scripts::MyHapticTypes::LightImpact);
    ChangeImage();
}

void VibroButton::ChangeImage() {
    if (platform::Image* image = _targetImage.Get())
        image->SetSprite(Settings::VibrationEnabled() ? _onImage : _offImage);
}
