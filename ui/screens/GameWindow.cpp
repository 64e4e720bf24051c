/*
 * Ties the level text, progress bar and two buttons to the window's show and hide. Enable
 * refreshes them, and HideLevelTextAfterDelay separately starts a routine that waits and then
 * fades the text, which ShowLevelText makes visible again.
 */
#include "ui/screens/GameWindow.h"

#include "flow/base/Statistics.h"
#include "platform/tween/Tween.h"

#include <fmt/format.h>

CANDY_COMPONENT(UI::GameWindow)

namespace UI {

void GameWindow::OnCreate() {
    CanvasBasedWindow::OnCreate();
    // The wait is built once from the interval, so changing the field later does not alter it.
    hideLevelTextIntervalWFS = platform::WaitForSeconds(_hideLevelTextInterval);
}

void GameWindow::Enable(bool value, float delay, float duration) {
    CanvasBasedWindow::Enable(value, delay, duration);
    if (MyButton* button = _settingsButton.Get()) button->Show(value);
    if (MyButton* button = _restartButton.Get()) button->Show(value);
    if (Enabled()) {
        UpdateLevelText();
        ResetProgressBar();
        ShowLevelText();
    }
}

void GameWindow::UpdateLevelText() {
    if (platform::Text* text = _currentLevelText.Get())
        text->SetText(fmt::format("LEVEL {0}", Statistics::PlayerLevel()));
}

void GameWindow::ResetProgressBar() {
    if (platform::Image* image = _progressImage.Get()) image->SetFillAmount(0.0f);
}

void GameWindow::ShowLevelText() {
    if (platform::Text* text = _currentLevelText.Get()) text->SetColor(glm::vec4(1.0f));
}

void GameWindow::HideLevelTextAfterDelay() { StartRoutine(HideLevelText(hideLevelTextIntervalWFS)); }

platform::Routine GameWindow::HideLevelText(platform::WaitForSeconds wait) {
    co_await wait;
    // The text is looked up after the wait, so one that has gone by then is skipped.
    if (platform::Text* text = _currentLevelText.Get()) platform::DoColor(*text, &text->_color, glm::vec4(0.0f), 0.25f);
}

}  // namespace UI
