/*
 * Runs the level loop. OnStart wires the window buttons and the level manager's events to handlers
 * here, then loads the first level. A loaded level is started at once under the game window;
 * winning or losing swaps in the matching window. The buttons save the money and ask for an
 * interstitial, and its callback loads the level, which closes the loop.
 */
#include "flow/boot/MainController.h"

#include "economy/MoneyHandler.h"
#include "flow/base/Statistics.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "services/ads/MyAdsManager.h"
#include "services/analytics/MyAnalyticsManager.h"
#include "services/haptics/MyVibration.h"
#include "services/rateus/RateUsManager.h"
#include "ui/screens/GameWindow.h"
#include "ui/screens/LosingWindow.h"
#include "ui/screens/VictoryWindow.h"

#include <string>

CANDY_COMPONENT(MainController)

using Quillmoor::Scripts::MyHapticTypes;
using Quillmoor::Scripts::MyVibration;
using Quillmoor::Scripts::MyAds::MyAdsManager;
using Quillmoor::Scripts::MyAnalytics::MyAnalyticsManager;
using Quillmoor::Scripts::RateUsPopUp::RateUsManager;

void MainController::OnCreate() { platform::Device::Current().SetTargetFrameRate(60); }

void MainController::OnStart() {
    SceneUI* ui = _sceneUI.Get();
    LevelManagerController* controller = _levelManagerController.Get();
    // The handlers below use the interface and its windows without checking them again, so nothing
    // is wired unless all of them are there.
    if (!ui || !controller || !ui->GameWindow() || !ui->VictoryWindow() || !ui->LosingWindow()) {
        platform::Log::Errorf("MainController on {}: the scene interface or the level manager controller is not set",
                              GetObject().Path());
        return;
    }
    // Runs before Current() is asked for the active level manager, without which start-up stops
    // below.
    controller->Initialize();
    // A missing button is not an error: it is just left unwired, and the rest of the loop still
    // works.
    if (MyButton* restart = ui->GameWindow()->RestartButton())
        Listen(restart->OnClick, [this] { RestartGameInGame(); });
    if (MyButton* next = ui->VictoryWindow()->ContinueButton()) Listen(next->OnClick, [this] { NextLevel(); });
    if (MyButton* restart = ui->LosingWindow()->RestartButton())
        Listen(restart->OnClick, [this] { RestartGameFailedScreen(); });
    LevelManagerBase* current = Current();
    if (!current) {
        platform::Log::Errorf("MainController on {}: no level manager is active", GetObject().Path());
        return;
    }
    // Subscribed before LoadLevel(), because an OnLevelLoaded raised during that call would
    // otherwise go unheard and the level would not be started.
    Listen(current->OnLevelLoaded, [this] { LevelManager_OnLevelLoaded(); });
    Listen(current->OnLevelCompleted, [this] { LevelManager_OnLevelCompleted(); });
    Listen(current->OnLevelNotPassed, [this] { LevelManager_OnLevelNotPassed(); });
    LoadLevel();
}

// The interstitial may close after this controller is destroyed, so the callback holds a weak
// reference and does nothing once the controller is gone.
std::function<void()> MainController::InterstitialClosedCallback() {
    return [self = platform::Ref<MainController>(this)] {
        if (self) self->InterstitialClosed();
    };
}

void MainController::LoadLevel() { Current()->LoadLevel(); }

// Loads nothing itself and does not move the level index: the load happens in
// InterstitialClosed(), when the callback is called.
void MainController::NextLevel() {
    MoneyHandler::SaveMoneyData();
    MyAdsManager::InterstitialShow(InterstitialClosedCallback(), "Next Level");
}

void MainController::RestartGame(bool) {
    // Both restart buttons lead here, so the losing window is disabled even when the restart came
    // from the game window.
    _sceneUI->LosingWindow()->Enable(false, -1, -1);
    MoneyHandler::SaveMoneyData();
    MyAnalyticsManager::LevelRestart(false);
    MyAdsManager::InterstitialShow(InterstitialClosedCallback(), "Restart");
}

void MainController::RestartGameFailedScreen() { RestartGame(false); }

void MainController::RestartGameInGame() {
    Level* level = Current()->CurrentLevel();
    // A press is ignored while there is no level or it has not started, so it neither saves nor
    // asks for an interstitial.
    if (level && level->LevelStarted()) RestartGame(true);
}

void MainController::InterstitialClosed() { Current()->LoadLevel(); }

void MainController::LevelManager_OnLevelLoaded() {
    StartLevel();
    // This class closes the victory window only here, so NextLevel() leaves it up until the next
    // level has loaded.
    _sceneUI->VictoryWindow()->Enable(false, -1, -1);
    _sceneUI->GameWindow()->Enable(true, -1, -1);
    // Reports the zero-based index: on an empty store the level is named "0", not "1".
    MyAnalyticsManager::LevelStart(std::to_string(Statistics::CurrentLevelIndex()), "default", "easy");
}

void MainController::StartLevel() {
    _sceneUI->GameWindow()->HideLevelTextAfterDelay();
    if (Level* level = Current()->CurrentLevel()) level->StartGameProcess();
}

void MainController::LevelManager_OnLevelCompleted() {
    _sceneUI->GameWindow()->Enable(false, -1, -1);
    _sceneUI->VictoryWindow()->Enable(true, -1, -1);
    // A win adds to the session count; the handler for a lost level does not.
    RateUsManager::IncreaseNumberOfSessions();
    MyVibration::Haptic(MyHapticTypes::Selection);
    MyAnalyticsManager::LevelWin(0);
}

void MainController::LevelManager_OnLevelNotPassed() {
    _sceneUI->GameWindow()->Enable(false, -1, -1);
    _sceneUI->LosingWindow()->Enable(true, -1, -1);
    MyVibration::Haptic(MyHapticTypes::Selection);
    MyAnalyticsManager::LevelFailed(0, 0);
}
