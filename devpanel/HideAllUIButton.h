#pragma once
// Hides the three game screens and the developer panel; the screens come back with a tap in the
// top-right corner of the screen. The corner watch runs on the SceneUI, so it keeps going while
// this button and the panel are hidden.

#include "devpanel/DevPanelWindow.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "ui/buttons/MyButton.h"
#include "ui/screens/SceneUI.h"

class HideAllUIButton : public MyButton {
public:
    /// Base click. With a SceneUI: deactivates the three screens, hides the panel with its
    /// default delay and duration, and starts the corner watch over again.
    void ClickButton() override;

    /// The running corner watch (runs on the SceneUI).
    platform::RoutineHandle CheckCornerClickLoop() const { return checkCornerClickLoop; }

    static void Describe(platform::TypeBuilder<HideAllUIButton>& t) { t.Inherit<MyButton>(); }

protected:
    /// Base step; finds the scene's SceneUI and the nearest DevPanelWindow on this object or above.
    void OnCreate() override;

private:
    /// Box = min(screen width, height) / 5 pixels. From the frame it starts in, once a frame: a
    /// primary pointer press right of width - box and above height - box brings the screens back
    /// and ends the watch.
    static platform::Routine CheckCornerClick(platform::Ref<SceneUI> sceneUi);

    platform::Ref<SceneUI> _sceneUi;
    platform::Ref<DevPanelWindow> _devPanelWindow;
    platform::RoutineHandle checkCornerClickLoop;
};
