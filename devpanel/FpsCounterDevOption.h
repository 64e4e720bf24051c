#pragma once
// Developer option: a button that shows or hides the scene's FPS counter, labelled with what a
// press will do. It never asks the window to close.

#include "devpanel/DevOption.h"
#include "devpanel/FpsCounter.h"
#include "platform/canvas/Text.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "ui/buttons/MyButton.h"

class FpsCounterDevOption : public DevOption {
public:
    /// Finds the scene's FpsCounter and takes its state; refreshes the text; listens to the button.
    void Init() override;
    /// With a counter: flips the state, applies it to the counter, refreshes the text.
    void ToggleVisibility();

    bool IsVisibleFpsCounter() const { return _isVisibleFpsCounter; }

    static void Describe(platform::TypeBuilder<FpsCounterDevOption>& t) {
        t.Inherit<DevOption>()
            .Field("switchButton", &FpsCounterDevOption::switchButton)
            .Field("toggleText", &FpsCounterDevOption::toggleText);
    }

    platform::Ref<MyButton> switchButton;
    platform::Ref<platform::Text> toggleText;

private:
    /// "Hide FPS counter" while the counter is visible, "Show FPS counter" otherwise.
    void RefreshText();

    platform::Ref<FpsCounter> _fpsCounter;
    bool _isVisibleFpsCounter = false;
};
