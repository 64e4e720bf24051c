#pragma once
// Holder of the game scene's three screens; hides them all before the first frame.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "ui/screens/GameWindow.h"
#include "ui/screens/LosingWindow.h"
#include "ui/screens/VictoryWindow.h"

class SceneUI : public platform::Component {
public:
    UI::GameWindow* GameWindow() const { return _gameWindow.Get(); }
    UI::VictoryWindow* VictoryWindow() const { return _victoryWindow.Get(); }
    UI::LosingWindow* LosingWindow() const { return _losingWindow.Get(); }

    /// Enable(false) with the default delay and duration on the game, victory and losing windows,
    /// in that order.
    void HideAll();
    /// Makes the three windows' objects active or inactive.
    void SetActiveAllWindow(bool value);

    static void Describe(platform::TypeBuilder<SceneUI>& t) {
        t.Field("_gameWindow", &SceneUI::_gameWindow)
            .Field("_victoryWindow", &SceneUI::_victoryWindow)
            .Field("_losingWindow", &SceneUI::_losingWindow);
    }

    platform::Ref<UI::GameWindow> _gameWindow;
    platform::Ref<UI::VictoryWindow> _victoryWindow;
    platform::Ref<UI::LosingWindow> _losingWindow;

protected:
    /// HideAll().
    void OnStart() override;
};
