/*
 * Template levels are listed by position, and a choice is passed on to the load button. Entries
 * follow the order of Levels(), so a list position is also the level index that the button loads.
 */
#include "devpanel/LevelDropDownList.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <fmt/format.h>

#include <string>
#include <vector>

CANDY_COMPONENT(LevelDropDownList)

void LevelDropDownList::OnCreate() {
    _levelManagerController = GetObject().GetWorld().FindObjectOfType<LevelManagerController>();
    // Filled before the listener is attached, so nothing the list raises during filling reaches
    // InitButton.
    FillList();
    if (platform::Dropdown* list = _levelDropdownList.Get())
        Listen(list->OnValueChanged, [this](int listID) { InitButton(listID); });
}

void LevelDropDownList::FillList() {
    if (LevelManagerController::BaseType() != LevelManagerBaseType::Prefabs) return;
    LevelManagerController* controller = _levelManagerController.Get();
    if (!controller) return;
    std::vector<std::string> entries;
    if (PrefabBasedLevelManager* manager = controller->GetPrefabBasedLevelManager())
        for (std::size_t i = 0; i < manager->Levels().size(); ++i) entries.push_back(fmt::format("Level {0}", i));
    if (platform::Dropdown* list = _levelDropdownList.Get()) {
        // Old options go first, so the entries replace them; without a template manager the list
        // ends up empty.
        list->ClearOptions();
        list->AddOptions(entries);
    }
}

void LevelDropDownList::InitButton(int listID) {
    if (DevLoadLevelButton* button = _devLoadLevelButton.Get()) button->Init(listID);
}
