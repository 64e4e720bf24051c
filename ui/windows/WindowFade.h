#pragma once
// The show and hide protocol of the window bases, on a window's canvas group. Enable(true) waits
// the show delay, then fades the opacity in; Enable(false) fades it out at once. The group takes
// touches only once a fade has ended: a window being hidden keeps them until its fade-out is over,
// one being shown gets them when its fade-in is over. The delayed show and the delayed touch
// switch share one routine slot: starting either stops the other.
//
// A window holds one, made with the component its routines run on and the group it fades, and
// adds its own steps through the Host hooks.

#include "platform/canvas/CanvasGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "ui/windows/WindowWaits.h"

#include <optional>

namespace UI {

class WindowFade {
public:
    /// What a window adds to the protocol.
    class Host {
    public:
        /// A show or hide took effect: the opacity is set or its fade has started.
        virtual void FadeChanged(bool value) = 0;
        /// A change's fade ended (at once for a change without one). Runs while the window lives.
        virtual void FadeEnded() {}
        /// The touch switch was made.
        virtual void TouchSwitched(bool /*enabled*/) {}

    protected:
        ~Host() = default;
    };

    /// The window's fields the protocol reads, each time it needs them.
    struct Fields {
        const platform::Ref<platform::CanvasGroup>& canvasGroup;
        /// Seconds.
        const float& showDelay;
        const float& fadeInDuration;
        const float& fadeOutDuration;
    };

    /// `owner` runs the routines; `host` is told each step.
    WindowFade(platform::Component& owner, Host& host, Fields fields) : _owner(owner), _host(host), _fields(fields) {}
    WindowFade(const WindowFade&) = delete;
    WindowFade& operator=(const WindowFade&) = delete;

    /// Makes the waits of the configured lengths. Once, when the window is created.
    void MakeWaits() { _waits.Make(_fields.showDelay, _fields.fadeInDuration, _fields.fadeOutDuration); }

    /// Shows (`value` true) or hides the window. A negative `delay` is the show delay; a negative
    /// `duration` is the fade-in when showing, the fade-out when hiding. Zero is a valid explicit
    /// value. A hide never waits.
    void Enable(bool value, float delay, float duration);
    /// Sets the group's interactable and pointer-hit flags to `enabled` at once when `duration`
    /// (seconds) is not positive, else after it.
    void EnableInteractable(bool enabled, float duration);
    /// Makes a touch switch that came due while the window was inactive (its routine was stopped).
    /// The window calls this each time it is active again.
    void Resume();

    /// The state of the last show or hide that took effect; false until one does.
    bool IsShown() const { return _isShown; }
    void SetIsShown(bool value) { _isShown = value; }

private:
    void Change(bool value, float duration);
    platform::Routine DelayedChange(platform::WaitForSeconds wait, bool value, float duration);
    platform::Routine DelayedInteractable(platform::WaitForSeconds wait, bool enabled);

    platform::Component& _owner;
    Host& _host;
    Fields _fields;
    WindowWaits _waits;  // made at creation
    /// The delayed show or the delayed touch switch.
    platform::RoutineHandle _pendingRoutine;
    /// The touch switch asked for and not yet made.
    std::optional<bool> _pendingTouch;
    bool _isShown = false;
};

}  // namespace UI
