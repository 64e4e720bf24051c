#include "devpanel/DevPanelWindow.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

CANDY_COMPONENT(DevPanelWindow)

namespace {

// The options of `object`'s subtree that are active: enabled, on objects active themselves all
// the way up. Read from the own flags, since a tree being brought to life has its children
// marked active only after their parent's creation steps.
void CollectActiveOptions(const platform::SceneObject& object, std::vector<platform::Ref<DevOption>>& out) {
    for (auto* child : object.GetTransform().Children()) {
        const platform::SceneObject& o = child->Object();
        if (!o.ActiveSelf() || o.IsDestroyed()) continue;
        for (DevOption* option : o.GetComponents<DevOption>())
            if (option->Enabled()) out.emplace_back(option);
        CollectActiveOptions(o, out);
    }
}

}  // namespace

void DevPanelWindow::OnCreate() {
    CanvasGroupBased::OnCreate();
    _devOptions.clear();
    for (DevOption* option : GetObject().GetComponents<DevOption>())
        if (option->Enabled()) _devOptions.emplace_back(option);
    CollectActiveOptions(GetObject(), _devOptions);
    if (MyButton* button = _closeButton.Get()) Listen(button->OnClick, [this] { DisableWindow(); });
}

void DevPanelWindow::OnActivate() {
    CanvasGroupBased::OnActivate();
    for (auto& ref : _devOptions)
        if (DevOption* option = ref.Get())
            _optionConnections.push_back(option->OnPropertyChanged.Subscribe([this](DevOption* o) { CheckOption(o); }));
}

void DevPanelWindow::OnDeactivate() {
    for (auto& connection : _optionConnections) connection.Disconnect();
    _optionConnections.clear();
}

void DevPanelWindow::DisableWindow() { Enable(false, -1, -1); }

void DevPanelWindow::CheckOption(DevOption* devOption) {
    if (devOption && devOption->NeedToHideDevPanel()) Enable(false, -1, -1);
}

std::vector<DevOption*> DevPanelWindow::DevOptions() const {
    std::vector<DevOption*> out;
    for (auto& ref : _devOptions)
        if (DevOption* option = ref.Get()) out.push_back(option);
    return out;
}
