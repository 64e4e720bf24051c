/*
 * Init finds the controller and connects the controls, then UpdateFields lists the levels;
 * DevOption's start step keeps that order. Choosing an entry only records its position, and the
 * confirmation button does the loading. Both kinds of level are listed in their manager's order,
 * so the position serves directly as the level index.
 */
#include "devpanel/LoadLevelDevOption.h"

#include "flow/base/Statistics.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <fmt/format.h>

#include <string>
#include <vector>

CANDY_COMPONENT(LoadLevelDevOption)

void LoadLevelDevOption::Init() {
    _levelManagerController = GetObject().GetWorld().FindObjectOfType<LevelManagerController>();
    if (platform::Dropdown* dropDown = _dropDown.Get())
        Listen(dropDown->OnValueChanged, [this](int value) { UpdateDropdown(value); });
    if (MyButton* button = _confirmationButton.Get()) Listen(button->OnClick, [this] { LoadLevel(); });
}

void LoadLevelDevOption::UpdateFields() {
    platform::Dropdown* dropDown = _dropDown.Get();
    // Clearing comes before the controller check, so options already in the list do not remain
    // when no controller is found.
    if (dropDown) dropDown->ClearOptions();
    LevelManagerController* controller = _levelManagerController.Get();
    if (!controller) return;
    std::vector<std::string> entries;
    if (LevelManagerController::BaseType() == LevelManagerBaseType::Scenes) {
        if (SceneBasedLevelManager* manager = controller->GetSceneBasedLevelManager())
            for (const platform::SceneReference& scene : manager->Scenes()) entries.push_back(scene.ScenePath());
    } else if (PrefabBasedLevelManager* manager = controller->GetPrefabBasedLevelManager()) {
        for (std::size_t i = 0; i < manager->Levels().size(); ++i) entries.push_back(fmt::format("Level {0}", i));
    }
    if (dropDown) dropDown->AddOptions(entries);
}

// Choosing the third entry records 2. Until a choice is made the index is 0, so confirming
// straight away loads the first level.
void LoadLevelDevOption::UpdateDropdown(int value) { _currentLevelIndex = value; }

void LoadLevelDevOption::LoadLevel() {
    // Listeners are told before loading begins, so a panel window subscribed to this option can
    // start closing first. The index is then stored whether or not a manager is there to load it.
    ChangeProperty();
    Statistics::SetCurrentLevelIndex(_currentLevelIndex);
    // Without a controller (or manager) there is nothing to load into.
    if (LevelManagerController* controller = _levelManagerController.Get())
        if (LevelManagerBase* current = controller->Current()) current->LoadLevel(_currentLevelIndex);
}
