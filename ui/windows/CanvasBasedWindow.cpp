#include "ui/windows/CanvasBasedWindow.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"

namespace UI {

void CanvasBasedWindow::OnCreate() {
    if (!_canvas) _canvas = GetComponent<platform::Canvas>();
    if (!_canvasGroup) _canvasGroup = GetComponent<platform::CanvasGroup>();
    if (!_canvas) platform::Log::Errorf("{}: CanvasBasedWindow has no canvas", GetObject().Path());
    if (!_canvasGroup) platform::Log::Errorf("{}: CanvasBasedWindow has no canvas group", GetObject().Path());
    _waits.Make(_showDelay, _fadeInDuration, _fadeOutDuration);
}

void CanvasBasedWindow::OnActivate() {
    if (_pendingTouch && !_pendingRoutine.IsRunning()) EnableInteractable(*_pendingTouch, 0);
}

void CanvasBasedWindow::Enable(bool value, float delay, float duration) {
    // On for the whole show delay, so the window is drawn the moment its fade starts.
    if (value) SetCanvasDrawn(true);
    if (delay < 0) delay = _showDelay;
    if (duration < 0) duration = value ? _fadeInDuration : _fadeOutDuration;
    if (value && delay > 0) {
        StopRoutine(_pendingRoutine);
        _pendingTouch.reset();
        _pendingRoutine = StartRoutine(DelayedChange(_waits.Delay(delay), value, duration));
        return;
    }
    Change(value, duration);
}

void CanvasBasedWindow::EnableInteractable(bool enabled, float duration) {
    if (duration <= 0) {
        _pendingTouch.reset();
        if (platform::CanvasGroup* group = _canvasGroup.Get()) {
            group->SetInteractable(enabled);
            group->SetBlocksRaycasts(enabled);
        }
        return;
    }
    StopRoutine(_pendingRoutine);
    _pendingTouch = enabled;
    _pendingRoutine = StartRoutine(DelayedInteractable(_waits.Fade(duration), enabled));
}

void CanvasBasedWindow::Change(bool value, float duration) {
    _isShown = value;
    platform::CanvasGroup* group = _canvasGroup.Get();
    const float alpha = value ? 1.0f : 0.0f;
    if (duration > 0) {
        // A running fade is left alone: the one that ends last decides the opacity. A show that
        // took effect during a fade-out keeps the canvas on.
        if (group)
            platform::DoFade(*group, &group->_alpha, alpha, duration)
                .OnComplete([self = platform::Ref<CanvasBasedWindow>(this)] {
                    if (CanvasBasedWindow* window = self.Get(); window && !window->_isShown)
                        window->SetCanvasDrawn(false);
                });
    } else {
        if (group) group->SetAlpha(alpha);
        if (!value) SetCanvasDrawn(false);
    }
    OnEnabled.Raise(value);
    EnableInteractable(value, duration);
}

void CanvasBasedWindow::SetCanvasDrawn(bool drawn) {
    if (platform::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(drawn);
}

platform::Routine CanvasBasedWindow::DelayedChange(platform::WaitForSeconds wait, bool value, float duration) {
    co_await wait;
    Change(value, duration);
}

platform::Routine CanvasBasedWindow::DelayedInteractable(platform::WaitForSeconds wait, bool enabled) {
    co_await wait;
    EnableInteractable(enabled, 0);
}

}  // namespace UI

CANDY_COMPONENT(UI::CanvasBasedWindow)
