#pragma once
// Opens and closes the settings menu (a canvas group) with a fade; its close button closes it
// too. Holding the button for five seconds in all, over any number of presses, writes a debug
// line.

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "ui/buttons/HideSettingsButton.h"
#include "ui/buttons/MyButton.h"

class SettingButton : public MyButton {
public:
    /// Base click (only while interactable); then, accepted or not, opens the menu when closed
    /// and closes it when open: an out-expo fade over 0.3 s, the menu taking touches only once
    /// its fade has ended.
    void ClickButton() override;
    /// Fades the menu out (0.3 s, out-expo); it stops taking touches when the fade ends.
    void CloseSettings();
    /// The menu's interactable and pointer-hit flags.
    void SetEnableClick(bool value);

    bool IsActivated() const { return _isActivated; }
    /// Seconds held so far; releasing keeps it, reaching 5 s resets it.
    float HoldTime() const { return _holdTime; }

    void OnPointerDown(const platform::PointerEventData& event) override;
    void OnPointerUp(const platform::PointerEventData& event) override;
    void OnPointerExit(const platform::PointerEventData& event) override;

    static void Describe(platform::TypeBuilder<SettingButton>& t) {
        t.Inherit<MyButton>()
            .Field("_childCanvas", &SettingButton::_childCanvas)
            .Field("_settingsButton", &SettingButton::_settingsButton);
    }

    /// The settings menu.
    platform::Ref<platform::CanvasGroup> _childCanvas;
    /// The menu's close button.
    platform::Ref<HideSettingsButton> _settingsButton;

protected:
    void OnCreate() override;
    /// Adds the frame's time to the hold while pressed.
    void OnUpdate() override;

private:
    void FadeMenu(float alpha, bool enableClickAfter);

    bool _isActivated = false;
    float _holdTime = 0.0f;
    bool _isPressed = false;
};
