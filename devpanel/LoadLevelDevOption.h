#pragma once
// Developer option: pick any level from a drop-down list and load it with the confirmation
// button. The chosen index is stored as the level to load next.

#include "devpanel/DevOption.h"
#include "flow/levels/LevelManagerController.h"
#include "platform/canvas/Dropdown.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "ui/buttons/MyButton.h"

class LoadLevelDevOption : public DevOption {
public:
    /// Finds the scene's LevelManagerController; listens to the list and the button.
    void Init() override;
    /// Lists the levels: the scene paths with scene-based levels, else "Level 0", "Level 1", ...
    /// one per level template. Empty without a controller.
    void UpdateFields() override;
    /// Notes the chosen list position.
    void UpdateDropdown(int value);
    /// ChangeProperty(); stores the chosen position as the current level index; loads it.
    void LoadLevel();

    int CurrentLevelIndex() const { return _currentLevelIndex; }

    static void Describe(platform::TypeBuilder<LoadLevelDevOption>& t) {
        t.Inherit<DevOption>()
            .Field("_dropDown", &LoadLevelDevOption::_dropDown)
            .Field("_confirmationButton", &LoadLevelDevOption::_confirmationButton);
    }

    platform::Ref<platform::Dropdown> _dropDown;
    platform::Ref<MyButton> _confirmationButton;

private:
    platform::Ref<LevelManagerController> _levelManagerController;
    int _currentLevelIndex = 0;
};
