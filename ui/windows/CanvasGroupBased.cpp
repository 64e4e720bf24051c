#include "ui/windows/CanvasGroupBased.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"

namespace UI {

void CanvasGroupBased::OnCreate() {
    if (!_canvasGroup) platform::Log::Errorf("{}: CanvasGroupBased has no _canvasGroup", GetObject().Path());
    _waits.Make(_showDelay, _fadeInDuration, _fadeOutDuration);
}

void CanvasGroupBased::OnActivate() {
    if (_pendingTouch && !_pendingRoutine.IsRunning()) EnableInteractable(*_pendingTouch, 0);
}

void CanvasGroupBased::Enable(bool value, float delay, float duration) {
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

void CanvasGroupBased::OnEnableEnd(bool /*value*/) {}

void CanvasGroupBased::Enable0(bool value) { Enable(value, -1, -1); }

void CanvasGroupBased::DoEnable(bool value) { OnEnableAll.Raise(value); }

void CanvasGroupBased::EnableInteractable(bool enabled, float duration) {
    if (duration <= 0) {
        _pendingTouch.reset();
        if (platform::CanvasGroup* group = _canvasGroup.Get()) {
            group->SetInteractable(enabled);
            group->SetBlocksRaycasts(enabled);
        }
        OnEnableInteractable.Raise(enabled);
        OnEnableEnd(enabled);
        return;
    }
    StopRoutine(_pendingRoutine);
    _pendingTouch = enabled;
    _pendingRoutine = StartRoutine(DelayedInteractable(_waits.Fade(duration), enabled));
}

void CanvasGroupBased::Change(bool value, float duration) {
    _isShown = value;
    if (platform::CanvasGroup* group = _canvasGroup.Get()) {
        const float alpha = value ? 1.0f : 0.0f;
        // A running fade is left alone: the one that ends last decides the opacity.
        if (duration > 0)
            platform::DoFade(*group, &group->_alpha, alpha, duration);
        else
            group->SetAlpha(alpha);
    }
    OnEnableAll.Raise(value);
    EnableInteractable(value, duration);
}

platform::Routine CanvasGroupBased::DelayedChange(platform::WaitForSeconds wait, bool value, float duration) {
    co_await wait;
    Change(value, duration);
}

platform::Routine CanvasGroupBased::DelayedInteractable(platform::WaitForSeconds wait, bool enabled) {
    co_await wait;
    EnableInteractable(enabled, 0);
}

}  // namespace UI

CANDY_COMPONENT(UI::CanvasGroupBased)
