/*
 * Toggles a menu's visibility on click and keeps the open state in _isActivated, which the close
 * button's click resets through CloseSettings. Both paths end in FadeMenu, whose completion
 * callback switches the menu's touch flags. Separately, pointer events set a pressed flag that
 * OnUpdate turns into accumulated hold time.
 */
#include "ui/buttons/SettingButton.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

CANDY_COMPONENT(SettingButton)

namespace {
constexpr float kMenuFadeSeconds = 0.3f;
constexpr float kDebugHoldSeconds = 5.0f;
}  // namespace

void SettingButton::OnCreate() {
    MyButton::OnCreate();
    if (HideSettingsButton* close = _settingsButton.Get()) Listen(close->OnClick, [this] { CloseSettings(); });
}

void SettingButton::ClickButton() {
    MyButton::ClickButton();
    const bool wasOpen = _isActivated;
    _isActivated = !wasOpen;
    FadeMenu(wasOpen ? 0.0f : 1.0f, !wasOpen);
}

void SettingButton::CloseSettings() {
    // Set rather than toggled, so closing an already closed menu leaves it closed.
    _isActivated = false;
    FadeMenu(0.0f, false);
}

void SettingButton::SetEnableClick(bool value) {
    if (platform::CanvasGroup* menu = _childCanvas.Get()) {
        menu->SetInteractable(value);
        menu->SetBlocksRaycasts(value);
    }
}

void SettingButton::FadeMenu(float alpha, bool enableClickAfter) {
    platform::CanvasGroup* menu = _childCanvas.Get();
    if (!menu) return;
    platform::DoFade(*menu, &menu->_alpha, alpha, kMenuFadeSeconds)
        .SetEase(platform::Ease::OutExpo)
        .OnComplete([self = platform::Ref<SettingButton>(this), enableClickAfter] {
            if (SettingButton* button = self.Get()) button->SetEnableClick(enableClickAfter);
        });
}

void SettingButton::OnPointerDown(const platform::PointerEventData& /*event*/) { _isPressed = true; }

void SettingButton::OnPointerUp(const platform::PointerEventData& /*event*/) { _isPressed = false; }

void SettingButton::OnPointerExit(const platform::PointerEventData& /*event*/) { _isPressed = false; }

void SettingButton::OnUpdate() {
    if (!_isPressed) return;
    _holdTime += platform::Time::DeltaTime();
    // Time adds up across presses: 3 s and later 2 s reach the limit. Clearing the pressed flag
    // makes a new press necessary before counting resumes.
    if (_holdTime >= kDebugHoldSeconds) {
        platform::Log::Info("ShowMediationDebugger");
        _isPressed = false;
        _holdTime = 0.0f;
    }
}
