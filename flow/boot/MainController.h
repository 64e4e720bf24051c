#pragma once
// The game scene's driver: sets the frame rate, starts the level manager, wires the screens'
// buttons and answers the level manager's events by switching screens and calling the money
// store, ads, analytics, rate-us and haptics.

#include "flow/levels/LevelManagerController.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "ui/screens/SceneUI.h"

class MainController : public platform::Component {
public:
    static void Describe(platform::TypeBuilder<MainController>& t) {
        t.Field("_sceneUI", &MainController::_sceneUI)
            .Field("_levelManagerController", &MainController::_levelManagerController);
    }

    platform::Ref<SceneUI> _sceneUI;
    platform::Ref<LevelManagerController> _levelManagerController;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    LevelManagerBase* Current() const { return _levelManagerController->Current(); }

    void LoadLevel();
    void NextLevel();
    void RestartGame(bool gameScreen);
    void RestartGameFailedScreen();
    void RestartGameInGame();
    void InterstitialClosed();
    void LevelManager_OnLevelLoaded();
    void StartLevel();
    void LevelManager_OnLevelCompleted();
    void LevelManager_OnLevelNotPassed();
    /// The completion callback for an interstitial; does nothing once this controller is gone.
    std::function<void()> InterstitialClosedCallback();
};
