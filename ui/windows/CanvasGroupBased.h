#pragma once
// A window shown and hidden through its canvas group: Enable(true) waits the show delay, then
// fades the opacity in; Enable(false) fades it out at once. The group takes touches only once a
// fade has ended: a window being hidden keeps them until its fade-out is over, one being shown
// gets them when its fade-in is over. The protocol is WindowFade's; this adds the two events and
// the hook.

#include "platform/canvas/CanvasGroup.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/windows/WindowFade.h"

namespace UI {

class CanvasGroupBased : public platform::Component, private WindowFade::Host {
public:
    /// Raised when a show or hide takes effect (after the show delay), with the state asked for.
    platform::Event<bool> OnEnableAll;
    /// Raised when the group's touch handling is switched, with the new state.
    platform::Event<bool> OnEnableInteractable;

    /// Shows (`value` true) or hides the window. A negative `delay` is `_showDelay`; a negative
    /// `duration` is `_fadeInDuration` when showing, `_fadeOutDuration` when hiding. Seconds; zero
    /// is a valid explicit value. A hide never waits.
    virtual void Enable(bool value, float delay = -1, float duration = -1);
    /// Called when the touch switch takes effect. Does nothing here.
    virtual void OnEnableEnd(bool value);

    /// Enable(value) with the window's configured delay and duration.
    void Enable0(bool value);
    /// Raises OnEnableAll(value) and does nothing else.
    void DoEnable(bool value);
    /// Sets the group's interactable and pointer-hit flags to `enabled` at once when `duration`
    /// (seconds) is not positive, else after it.
    void EnableInteractable(bool enabled, float duration);

    /// The state of the last show or hide that took effect; false until one does.
    bool IsShown() const { return _fade.IsShown(); }
    void SetIsShown(bool value) { _fade.SetIsShown(value); }

    static void Describe(platform::TypeBuilder<CanvasGroupBased>& t) {
        t.Field("_canvasGroup", &CanvasGroupBased::_canvasGroup)
            .Field("_showDelay", &CanvasGroupBased::_showDelay)
            .Field("_fadeInDuration", &CanvasGroupBased::_fadeInDuration)
            .Field("_fadeOutDuration", &CanvasGroupBased::_fadeOutDuration);
    }

    platform::Ref<platform::CanvasGroup> _canvasGroup;
    /// Seconds, set per window in the interface data.
    float _showDelay = 0.0f;
    float _fadeInDuration = 0.0f;
    float _fadeOutDuration = 0.0f;

protected:
    /// Makes the waits of the configured lengths. A subclass runs this first.
    void OnCreate() override;
    /// Makes a touch switch that came due while the window was inactive. A subclass runs this too.
    void OnActivate() override;

private:
    void FadeChanged(bool value) override;
    void TouchSwitched(bool enabled) override;

    WindowFade _fade{*this, *this, {_canvasGroup, _showDelay, _fadeInDuration, _fadeOutDuration}};
};

}  // namespace UI
