#pragma once
// The level-completed screen: the number of the level just won and the continue button. While
// active it listens to the availability of rewarded ads.

#include "platform/canvas/Text.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/buttons/MyButton.h"
#include "ui/windows/CanvasBasedWindow.h"

namespace UI {

class VictoryWindow : public CanvasBasedWindow {
public:
    /// The base show or hide; the continue button pops in or shrinks away; then, while this
    /// component is enabled, UpdateLevelText.
    void Enable(bool value, float delay = -1, float duration = -1) override;

    /// The text reads "LEVEL {0} COMPLETED" with the player level minus 1: the counter has
    /// already moved on when a level completes, so this is the level just won.
    void UpdateLevelText();
    /// Availability of rewarded ads; nothing uses it.
    void RewardedLoaded(bool flag);

    MyButton* ContinueButton() const { return _continueButton.Get(); }
    /// Whether the window is subscribed to the rewarded-ad availability (while active).
    bool IsRewardedSubscribed() const { return _rewardedLoadedConnection.IsConnected(); }

    static void Describe(platform::TypeBuilder<VictoryWindow>& t) {
        t.Inherit<CanvasBasedWindow>()
            .Field("_continueButton", &VictoryWindow::_continueButton)
            .Field("_completedLevelNumberText", &VictoryWindow::_completedLevelNumberText);
    }

    platform::Ref<MyButton> _continueButton;
    platform::Ref<platform::Text> _completedLevelNumberText;

protected:
    /// Base step; subscribes RewardedLoaded (MyAdsManager::RewardedEnable, which reports the
    /// current availability at once).
    void OnActivate() override;
    /// Unsubscribes it.
    void OnDeactivate() override;

private:
    platform::Connection _rewardedLoadedConnection;
};

}  // namespace UI
