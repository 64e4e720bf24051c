#pragma once
// The developer panel: a column of options under a canvas group. It closes through its close
// button, and after an option marked to close it has acted.

#include "devpanel/DevOption.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/buttons/MyButton.h"
#include "ui/windows/CanvasGroupBased.h"

#include <vector>

class DevPanelWindow : public UI::CanvasGroupBased {
public:
    /// Enable(false, -1, -1).
    void DisableWindow();
    /// Hides the window when `devOption` is marked to close it.
    void CheckOption(DevOption* devOption);

    /// The options found at creation.
    std::vector<DevOption*> DevOptions() const;

    static void Describe(platform::TypeBuilder<DevPanelWindow>& t) {
        t.Inherit<UI::CanvasGroupBased>().Field("_closeButton", &DevPanelWindow::_closeButton);
    }

    platform::Ref<MyButton> _closeButton;

protected:
    /// Base step; takes the options below the window that are active now; listens to the close
    /// button.
    void OnCreate() override;
    /// Base step; listens to every option.
    void OnActivate() override;
    /// Stops listening to the options.
    void OnDeactivate() override;

private:
    std::vector<platform::Ref<DevOption>> _devOptions;
    std::vector<platform::Connection> _optionConnections;
};
