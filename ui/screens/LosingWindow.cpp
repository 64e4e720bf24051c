/*
 * Passes a show or hide to the base window first, then to the restart button.
 */
#include "ui/screens/LosingWindow.h"

CANDY_COMPONENT(UI::LosingWindow)

namespace UI {

void LosingWindow::Enable(bool value, float delay, float duration) {
    CanvasBasedWindow::Enable(value, delay, duration);
    if (MyButton* button = _restartButton.Get()) button->Show(value);
}

}  // namespace UI
