/*
 * Wraps a fade helper that does the timing and calls back when a change takes effect and when a
 * fade ends. Enable turns the canvas on before a show, FadeChanged passes the change to listeners,
 * and FadeEnded turns the canvas off for a window that is hidden.
 */
#include "ui/windows/CanvasBasedWindow.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace UI {

void CanvasBasedWindow::OnCreate() {
    // A canvas or group that is already set is kept; the lookup covers empty ones.
    if (!_canvas) _canvas = GetComponent<platform::Canvas>();
    if (!_canvasGroup) _canvasGroup = GetComponent<platform::CanvasGroup>();
    if (!_canvas) platform::Log::Errorf("{}: CanvasBasedWindow has no canvas", GetObject().Path());
    if (!_canvasGroup) platform::Log::Errorf("{}: CanvasBasedWindow has no canvas group", GetObject().Path());
    _fade.MakeWaits();
}

void CanvasBasedWindow::OnActivate() { _fade.Resume(); }

void CanvasBasedWindow::Enable(bool value, float delay, float duration) {
    // On for the whole show delay, so the window is drawn the moment its fade starts.
    if (value) SetCanvasDrawn(true);
    _fade.Enable(value, delay, duration);
}

void CanvasBasedWindow::EnableInteractable(bool enabled, float duration) {
    _fade.EnableInteractable(enabled, duration);
}

void CanvasBasedWindow::FadeChanged(bool value) { OnEnabled.Raise(value); }

void CanvasBasedWindow::FadeEnded() {
    if (!IsShown()) SetCanvasDrawn(false);
}

void CanvasBasedWindow::SetCanvasDrawn(bool drawn) {
    if (platform::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(drawn);
}

}  // namespace UI

CANDY_COMPONENT(UI::CanvasBasedWindow)
