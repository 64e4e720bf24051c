/*
 * A click hides the interface and starts a routine on the SceneUI that waits for a corner press.
 * The routine is static and holds only a Ref to the SceneUI, so it does not depend on this button.
 */
#include "devpanel/HideAllUIButton.h"

#include "platform/canvas/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"

#include <algorithm>

CANDY_COMPONENT(HideAllUIButton)

void HideAllUIButton::OnCreate() {
    MyButton::OnCreate();
    _sceneUi = GetObject().GetWorld().FindObjectOfType<SceneUI>();
    _devPanelWindow = GetComponentInParent<DevPanelWindow>();
}

void HideAllUIButton::ClickButton() {
    MyButton::ClickButton();
    SceneUI* sceneUi = _sceneUi.Get();
    if (!sceneUi) return;
    sceneUi->SetActiveAllWindow(false);
    if (DevPanelWindow* window = _devPanelWindow.Get()) window->Enable(false, -1, -1);
    // Stopping the previous watch first keeps a repeated click from leaving two running.
    sceneUi->StopRoutine(checkCornerClickLoop);
    checkCornerClickLoop = sceneUi->StartRoutine(CheckCornerClick(platform::Ref<SceneUI>(sceneUi)));
}

platform::Routine HideAllUIButton::CheckCornerClick(platform::Ref<SceneUI> sceneUi) {
    // On a 1920 × 1080 screen the box is 1080 / 5 = 216 pixels, so a press counts when x > 1704
    // and y > 864.
    const int box = std::min(platform::Screen::Width(), platform::Screen::Height()) / 5;
    for (;;) {
        if (platform::Input::PrimaryPointerDown()) {
            const glm::vec2 p = platform::Input::PrimaryPointerPosition();
            if (p.x > static_cast<float>(platform::Screen::Width() - box) &&
                p.y > static_cast<float>(platform::Screen::Height() - box)) {
                if (SceneUI* ui = sceneUi.Get()) ui->SetActiveAllWindow(true);
                co_return;
            }
        }
        co_await platform::NextFrame{};
    }
}
