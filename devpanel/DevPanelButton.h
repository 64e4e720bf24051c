#pragma once
// Opens the developer panel. The panel's master switch, isEnable, comes from the run option
// LaunchOptions::DevPanel(); while it is off the button takes itself off the screen and no
// window is ever made.

#include "devpanel/DevPanelWindow.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Template.h"
#include "platform/core/Object.h"
#include "ui/buttons/MyButton.h"

class DevPanelButton : public MyButton {
public:
    /// Base click; then shows the window when the panel is switched on and the window exists.
    void ClickButton() override;

    /// The window made at creation, or nullptr.
    DevPanelWindow* GetDevPanelWindow() const { return _devPanelWindow.Get(); }
    bool IsEnable() const { return isEnable; }

    static void Describe(platform::TypeBuilder<DevPanelButton>& t) {
        t.Inherit<MyButton>().Field("devPanelWindowPrefab", &DevPanelButton::devPanelWindowPrefab);
    }

    /// The window template, set in the interface data.
    platform::TemplateRef devPanelWindowPrefab;

protected:
    /// Takes isEnable from the run option. Off: deactivates this object and does nothing else.
    /// On: base step, then makes the window as a child of the nearest canvas above the button.
    void OnCreate() override;

private:
    platform::Ref<DevPanelWindow> _devPanelWindow;
    /// The panel's master switch; not part of the interface data.
    bool isEnable = false;
};
