#pragma once
// The level-failed screen with its restart button.

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "ui/buttons/MyButton.h"
#include "ui/windows/CanvasBasedWindow.h"

namespace UI {

class LosingWindow : public CanvasBasedWindow {
public:
    /// The base show or hide; the restart button pops in or shrinks away.
    void Enable(bool value, float delay = -1, float duration = -1) override;

    MyButton* RestartButton() const { return _restartButton.Get(); }

    static void Describe(platform::TypeBuilder<LosingWindow>& t) {
        t.Inherit<CanvasBasedWindow>().Field("_restartButton", &LosingWindow::_restartButton);
    }

    platform::Ref<MyButton> _restartButton;
};

}  // namespace UI
