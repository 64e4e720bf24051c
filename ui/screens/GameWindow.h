#pragma once
// The in-game screen: the level number, a progress bar, the settings and restart buttons.

#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "ui/buttons/MyButton.h"
#include "ui/windows/CanvasBasedWindow.h"

namespace UI {

class GameWindow : public CanvasBasedWindow {
public:
    /// The base show or hide; the two buttons pop in or shrink away; then, while this component
    /// is enabled, hiding as well as showing: UpdateLevelText, ResetProgressBar, ShowLevelText.
    void Enable(bool value, float delay = -1, float duration = -1) override;

    /// The level text reads "LEVEL {0}" with Statistics::PlayerLevel().
    void UpdateLevelText();
    /// Empties the progress bar.
    void ResetProgressBar();
    /// The level text turns opaque white.
    void ShowLevelText();
    /// After `_hideLevelTextInterval` seconds the level text fades to transparent over 0.25 s.
    /// Each call runs its own wait and fade.
    void HideLevelTextAfterDelay();

    MyButton* RestartButton() const { return _restartButton.Get(); }
    MyButton* SettingsButton() const { return _settingsButton.Get(); }

    static void Describe(platform::TypeBuilder<GameWindow>& t) {
        t.Inherit<CanvasBasedWindow>()
            .Field("_currentLevelText", &GameWindow::_currentLevelText)
            .Field("_hideLevelTextInterval", &GameWindow::_hideLevelTextInterval)
            .Field("_progressImage", &GameWindow::_progressImage)
            .Field("_restartButton", &GameWindow::_restartButton)
            .Field("_settingsButton", &GameWindow::_settingsButton);
    }

    platform::Ref<platform::Text> _currentLevelText;
    /// Seconds the level text stays before it fades.
    float _hideLevelTextInterval = 0.0f;
    /// A filled picture; only ever reset to empty.
    platform::Ref<platform::Image> _progressImage;
    platform::Ref<MyButton> _restartButton;
    platform::Ref<MyButton> _settingsButton;

protected:
    /// The base step, then the wait of `_hideLevelTextInterval`.
    void OnCreate() override;

private:
    platform::Routine HideLevelText(platform::WaitForSeconds wait);

    platform::WaitForSeconds hideLevelTextIntervalWFS{0.0f};
};

}  // namespace UI
