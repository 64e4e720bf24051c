/*
 * Applies one operation to all three windows, skipping those that are not set. At start it hides
 * them through their own Enable.
 */
#include "ui/screens/SceneUI.h"

#include "platform/core/SceneObject.h"

CANDY_COMPONENT(SceneUI)

void SceneUI::OnStart() { HideAll(); }

void SceneUI::HideAll() {
    if (UI::GameWindow* window = _gameWindow.Get()) window->Enable(false);
    if (UI::VictoryWindow* window = _victoryWindow.Get()) window->Enable(false);
    if (UI::LosingWindow* window = _losingWindow.Get()) window->Enable(false);
}

void SceneUI::SetActiveAllWindow(bool value) {
    // Switches the object itself, without going through the window's Enable or its fade.
    if (UI::GameWindow* window = _gameWindow.Get()) window->GetObject().SetActive(value);
    if (UI::VictoryWindow* window = _victoryWindow.Get()) window->GetObject().SetActive(value);
    if (UI::LosingWindow* window = _losingWindow.Get()) window->GetObject().SetActive(value);
}
