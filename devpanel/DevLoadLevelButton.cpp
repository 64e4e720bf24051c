/*
 * Init chooses the level and a click loads it through the controller found at creation. The base
 * click runs before the level-type check, so its feedback comes in either mode.
 */
#include "devpanel/DevLoadLevelButton.h"

#include "flow/base/Statistics.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

CANDY_COMPONENT(DevLoadLevelButton)

void DevLoadLevelButton::OnCreate() {
    MyButton::OnCreate();
    _levelManagerController = GetObject().GetWorld().FindObjectOfType<LevelManagerController>();
}

void DevLoadLevelButton::Init(int levelID) { _levelID = levelID; }

void DevLoadLevelButton::ClickButton() {
    MyButton::ClickButton();
    if (LevelManagerController::BaseType() != LevelManagerBaseType::Prefabs) return;
    // With _levelID 3, index 4 is stored while level 3 is loaded; the index is stored even when no
    // controller exists.
    Statistics::SetCurrentLevelIndex(_levelID + 1);
    // Without a controller (or manager) there is nothing to load into.
    if (LevelManagerController* controller = _levelManagerController.Get())
        if (LevelManagerBase* current = controller->Current()) current->LoadLevel(_levelID);
}
