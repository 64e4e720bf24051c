#pragma once
// A screen shown and hidden like CanvasGroupBased, that also switches its canvas's drawing on
// before showing and off once hidden, so a hidden screen costs nothing to draw. The protocol is
// WindowFade's; this adds the canvas switching and its event.

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/windows/WindowFade.h"

namespace UI {

class CanvasBasedWindow : public platform::Component, private WindowFade::Host {
public:
    /// Raised when a show or hide takes effect (after the show delay), with the state asked for.
    platform::Event<bool> OnEnabled;

    /// Shows (`value` true) or hides the window; negative arguments as for
    /// CanvasGroupBased::Enable. Showing switches the canvas on at once, before the delay;
    /// hiding switches it off when the fade-out ends (at once without one), unless a show took
    /// effect meanwhile.
    virtual void Enable(bool value, float delay = -1, float duration = -1);

    /// Sets the group's interactable and pointer-hit flags to `enabled` at once when `duration`
    /// (seconds) is not positive, else after it.
    void EnableInteractable(bool enabled, float duration);

    /// The state of the last show or hide that took effect; false until one does.
    bool IsShown() const { return _fade.IsShown(); }
    void SetIsShown(bool value) { _fade.SetIsShown(value); }

    static void Describe(platform::TypeBuilder<CanvasBasedWindow>& t) {
        t.Field("_showDelay", &CanvasBasedWindow::_showDelay)
            .Field("_fadeInDuration", &CanvasBasedWindow::_fadeInDuration)
            .Field("_fadeOutDuration", &CanvasBasedWindow::_fadeOutDuration)
            .Field("_canvas", &CanvasBasedWindow::_canvas)
            .Field("_canvasGroup", &CanvasBasedWindow::_canvasGroup);
    }

    /// Seconds, set per window in the interface data.
    float _showDelay = 0.0f;
    float _fadeInDuration = 0.0f;
    float _fadeOutDuration = 0.0f;
    /// When not set, the canvas and the group on the window's own object.
    platform::Ref<platform::Canvas> _canvas;
    platform::Ref<platform::CanvasGroup> _canvasGroup;

protected:
    /// Fills the canvas and the group and makes the waits. A subclass runs this first.
    void OnCreate() override;
    /// Makes a touch switch that came due while the window was inactive. A subclass runs this too.
    void OnActivate() override;

private:
    void FadeChanged(bool value) override;
    /// A hidden window stops drawing once its fade ends; a show that took effect meanwhile keeps it.
    void FadeEnded() override;
    void SetCanvasDrawn(bool drawn);

    WindowFade _fade{*this, *this, {_canvasGroup, _showDelay, _fadeInDuration, _fadeOutDuration}};
};

}  // namespace UI
