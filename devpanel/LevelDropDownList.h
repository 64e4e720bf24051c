#pragma once
// A second level list for level templates: choosing an entry points its DevLoadLevelButton at
// that level. Left empty with scene-based levels.

#include "devpanel/DevLoadLevelButton.h"
#include "flow/levels/LevelManagerController.h"
#include "platform/canvas/Dropdown.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LevelDropDownList : public platform::Component {
public:
    /// The load button's level = `listID`.
    void InitButton(int listID);

    static void Describe(platform::TypeBuilder<LevelDropDownList>& t) {
        t.Field("_devLoadLevelButton", &LevelDropDownList::_devLoadLevelButton)
            .Field("_levelDropdownList", &LevelDropDownList::_levelDropdownList);
    }

    platform::Ref<DevLoadLevelButton> _devLoadLevelButton;
    platform::Ref<platform::Dropdown> _levelDropdownList;

protected:
    /// Finds the scene's LevelManagerController, fills the list, listens to its choice.
    void OnCreate() override;

private:
    /// With level templates and a controller: "Level 0", "Level 1", ... one per template.
    void FillList();

    platform::Ref<LevelManagerController> _levelManagerController;
};
