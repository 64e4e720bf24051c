#pragma once
// Loads the level template chosen on a LevelDropDownList and stores the index after it as the
// level to load next. Does nothing beyond the click feedback with scene-based levels.

#include "flow/levels/LevelManagerController.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "ui/buttons/MyButton.h"

class DevLoadLevelButton : public MyButton {
public:
    /// Sets the level this button loads.
    void Init(int levelID);
    /// Base click; then, with level templates, stores levelID + 1 as the current level index and
    /// loads levelID.
    void ClickButton() override;

    int LevelID() const { return _levelID; }

    static void Describe(platform::TypeBuilder<DevLoadLevelButton>& t) { t.Inherit<MyButton>(); }

protected:
    /// Base step; finds the scene's LevelManagerController.
    void OnCreate() override;

private:
    int _levelID = 0;
    platform::Ref<LevelManagerController> _levelManagerController;
};
