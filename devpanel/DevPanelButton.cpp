/*
 * The run option is read once, at creation, and decides whether the button sets itself up and
 * makes its window. Later clicks only show that window.
 */
#include "devpanel/DevPanelButton.h"

#include "flow/base/LaunchOptions.h"
#include "platform/canvas/Canvas.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

CANDY_COMPONENT(DevPanelButton)

void DevPanelButton::OnCreate() {
    isEnable = LaunchOptions::DevPanel();
    // Returning here also skips the base creation step.
    if (!isEnable) {
        GetObject().SetActive(false);
        return;
    }
    MyButton::OnCreate();
    platform::Transform* parent = GetTransform().Parent();
    // The search starts at the parent, so a button without a parent gets no canvas and therefore
    // no window.
    platform::Canvas* canvas = parent ? parent->Object().GetComponentInParent<platform::Canvas>() : nullptr;
    if (!canvas) return;
    if (platform::SceneObject* window = devPanelWindowPrefab.Instantiate(&canvas->GetTransform()))
        _devPanelWindow = window->GetComponent<DevPanelWindow>();
}

void DevPanelButton::ClickButton() {
    MyButton::ClickButton();
    if (isEnable && _devPanelWindow) _devPanelWindow->Enable(true, -1, -1);
}
