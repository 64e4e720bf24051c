/*
 * Forwards showing, hiding and touch switching to a fade helper, and turns its callbacks into
 * events and a hook for subclasses.
 */
#include "ui/windows/CanvasGroupBased.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace UI {

void CanvasGroupBased::OnCreate() {
    if (!_canvasGroup) platform::Log::Errorf("{}: CanvasGroupBased has no _canvasGroup", GetObject().Path());
    _fade.MakeWaits();
}

void CanvasGroupBased::OnActivate() { _fade.Resume(); }

void CanvasGroupBased::Enable(bool value, float delay, float duration) { _fade.Enable(value, delay, duration); }

void CanvasGroupBased::OnEnableEnd(bool /*value*/) {}

// Goes through the virtual Enable, so a subclass's override runs too.
void CanvasGroupBased::Enable0(bool value) { Enable(value, -1, -1); }

void CanvasGroupBased::DoEnable(bool value) { OnEnableAll.Raise(value); }

void CanvasGroupBased::EnableInteractable(bool enabled, float duration) { _fade.EnableInteractable(enabled, duration); }

void CanvasGroupBased::FadeChanged(bool value) { OnEnableAll.Raise(value); }

void CanvasGroupBased::TouchSwitched(bool enabled) {
    // Listeners hear of the switch before the subclass hook runs.
    OnEnableInteractable.Raise(enabled);
    OnEnableEnd(enabled);
}

}  // namespace UI

CANDY_COMPONENT(UI::CanvasGroupBased)
