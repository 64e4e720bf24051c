/*
 * Init copies the counter's state into a local flag, which then drives both the label and each
 * toggle. The flag and the counter change together in ToggleVisibility.
 */
#include "devpanel/FpsCounterDevOption.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

CANDY_COMPONENT(FpsCounterDevOption)

void FpsCounterDevOption::Init() {
    _fpsCounter = GetObject().GetWorld().FindObjectOfType<FpsCounter>();
    if (FpsCounter* counter = _fpsCounter.Get()) _isVisibleFpsCounter = counter->IsShow();
    RefreshText();
    if (MyButton* button = switchButton.Get()) Listen(button->OnClick, [this] { ToggleVisibility(); });
}

void FpsCounterDevOption::ToggleVisibility() {
    FpsCounter* counter = _fpsCounter.Get();
    // Leaving before the flip keeps the label unchanged; without a counter the flag stays false
    // and the text reads "Show FPS counter".
    if (!counter) return;
    _isVisibleFpsCounter = !_isVisibleFpsCounter;
    counter->SetActiveFpsCounter(_isVisibleFpsCounter);
    RefreshText();
}

void FpsCounterDevOption::RefreshText() {
    if (platform::Text* text = toggleText.Get())
        text->SetText(_isVisibleFpsCounter ? "Hide FPS counter" : "Show FPS counter");
}
