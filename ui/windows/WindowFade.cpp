/*
 * Turns show and hide requests into opacity changes and touch switches on a canvas group. Enable
 * resolves negative arguments and either parks the request in a routine or goes straight to
 * Change, which sets the state, starts the opacity change and hands the same duration to
 * EnableInteractable.
 */
#include "ui/windows/WindowFade.h"

#include "platform/tween/Tween.h"

namespace UI {

void WindowFade::Enable(bool value, float delay, float duration) {
    if (delay < 0) delay = _fields.showDelay;
    if (duration < 0) duration = value ? _fields.fadeInDuration : _fields.fadeOutDuration;
    if (value && delay > 0) {
        _owner.StopRoutine(_pendingRoutine);
        // The stopped routine may have carried this switch; left set, Resume could apply it after
        // a deactivation.
        _pendingTouch.reset();
        _pendingRoutine = _owner.StartRoutine(DelayedChange(_waits.Delay(delay), value, duration));
        return;
    }
    Change(value, duration);
}

void WindowFade::EnableInteractable(bool enabled, float duration) {
    if (duration <= 0) {
        _pendingTouch.reset();
        if (platform::CanvasGroup* group = _fields.canvasGroup.Get()) {
            group->SetInteractable(enabled);
            group->SetBlocksRaycasts(enabled);
        }
        _host.TouchSwitched(enabled);
        return;
    }
    _owner.StopRoutine(_pendingRoutine);
    // Recorded so that Resume can still make the switch if the routine is stopped before its wait
    // ends.
    _pendingTouch = enabled;
    _pendingRoutine = _owner.StartRoutine(DelayedInteractable(_waits.Fade(duration), enabled));
}

void WindowFade::Resume() {
    // A running routine will make the switch itself, so applying it here would cut the wait short.
    if (_pendingTouch && !_pendingRoutine.IsRunning()) EnableInteractable(*_pendingTouch, 0);
}

void WindowFade::Change(bool value, float duration) {
    _isShown = value;
    platform::CanvasGroup* group = _fields.canvasGroup.Get();
    const float alpha = value ? 1.0f : 0.0f;
    if (duration > 0) {
        // A running fade is left alone: the one that ends last decides the opacity.
        if (group)
            platform::DoFade(*group, &group->_alpha, alpha, duration)
                .OnComplete([owner = platform::Ref<platform::Component>(&_owner), this] {
                    // The tween can outlast the window, so the owner is checked before `this` is
                    // used.
                    if (owner) _host.FadeEnded();
                });
    } else {
        if (group) group->SetAlpha(alpha);
        _host.FadeEnded();
    }
    // At duration 0 FadeEnded has already run by now; with a fade it follows later.
    _host.FadeChanged(value);
    EnableInteractable(value, duration);
}

platform::Routine WindowFade::DelayedChange(platform::WaitForSeconds wait, bool value, float duration) {
    co_await wait;
    Change(value, duration);
}

platform::Routine WindowFade::DelayedInteractable(platform::WaitForSeconds wait, bool enabled) {
    co_await wait;
    // Zero takes the immediate branch, which clears `_pendingTouch` instead of scheduling another
    // wait.
    EnableInteractable(enabled, 0);
}

}  // namespace UI
