/*
 * Extends the window's show and hide with the continue button and a level text, and keeps a
 * rewarded-ad subscription between activation and deactivation.
 */
#include "ui/screens/VictoryWindow.h"

#include "flow/base/Statistics.h"
#include "services/ads/MyAdsManager.h"

#include <fmt/format.h>

CANDY_COMPONENT(UI::VictoryWindow)

using Quillmoor::Scripts::MyAds::MyAdsManager;

namespace UI {

void VictoryWindow::Enable(bool value, float delay, float duration) {
    CanvasBasedWindow::Enable(value, delay, duration);
    if (MyButton* button = _continueButton.Get()) button->Show(value);
    if (Enabled()) UpdateLevelText();
}

void VictoryWindow::UpdateLevelText() {
    // With the player level at 8, the text reads LEVEL 7 COMPLETED.
    if (platform::Text* text = _completedLevelNumberText.Get())
        text->SetText(fmt::format("LEVEL {0} COMPLETED", Statistics::PlayerLevel() - 1));
}

void VictoryWindow::RewardedLoaded(bool /*flag*/) {}

void VictoryWindow::OnActivate() {
    CanvasBasedWindow::OnActivate();
    // The callback captures this window, so the connection is kept for OnDeactivate to remove it.
    _rewardedLoadedConnection = MyAdsManager::RewardedEnable([this](bool flag) { RewardedLoaded(flag); });
}

void VictoryWindow::OnDeactivate() { MyAdsManager::RewardedDisable(_rewardedLoadedConnection); }

}  // namespace UI
