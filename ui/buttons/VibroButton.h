#pragma once
// Switches vibration on and off and shows the picture of the current state.

#include "platform/canvas/Image.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "ui/buttons/MyButton.h"

#include <string>

class VibroButton : public MyButton {
public:
    /// Base click (a haptic tick while interactable, before the switch); then, accepted or not,
    /// flips Settings::VibrationEnabled, ticks again when it is now on, and updates the picture.
    void ClickButton() override;
    /// `_targetImage` shows `_onImage` while vibration is enabled, `_offImage` otherwise.
    void ChangeImage();

    static void Describe(platform::TypeBuilder<VibroButton>& t) {
        t.Inherit<MyButton>()
            .Field("_targetImage", &VibroButton::_targetImage)
            .Field("_onImage", &VibroButton::_onImage)
            .Field("_offImage", &VibroButton::_offImage);
    }

    platform::Ref<platform::Image> _targetImage;
    /// Sprite names.
    std::string _onImage;
    std::string _offImage;

protected:
    /// Shows the picture of the stored setting before the first frame.
    void OnStart() override;
};
