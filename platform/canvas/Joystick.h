#pragma once
// An on-screen floating joystick. Its element (its own rectangle; an invisible Image is added when
// the object has no graphic) is the area where a finger may start it: the background appears where
// the finger goes down, the handle follows the finger up to `_handleRange` canvas units from
// there, and the axes are the handle's offset over that range (length at most 1, with a dead zone
// below which they read 0). One finger at a time. While no finger holds it the axes are the
// keyboard's and the gamepad's (Input::Horizontal/Vertical): 0 at rest.

#include "platform/canvas/RectTransform.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <glm/glm.hpp>

namespace platform {

class Joystick : public Component {
public:
    /// Raised by every joystick when it is created, so input readers can find it.
    static Event<Joystick&>& OnCreated();

    /// Each in [-1, 1].
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    glm::vec2 Direction() const;
    /// A finger holds the joystick.
    bool IsHeld() const { return _finger != kNone; }

    /// Handle travel for a full push, in canvas units; 100 by default.
    float HandleRange() const { return _handleRange; }
    void SetHandleRange(float range) { _handleRange = range; }
    /// The ring shown at the press point while held (hidden otherwise unless told not to), and the
    /// knob that follows the finger; either may be nullptr.
    void SetBackground(RectTransform* background);
    void SetHandle(RectTransform* handle) { _handle = handle; }
    /// Pushes shorter than this share of the range read 0; 0 by default.
    float DeadZone() const { return _deadZone; }
    void SetDeadZone(float zone) { _deadZone = zone; }

    static void Describe(TypeBuilder<Joystick>& t) {
        t.Field("_handleRange", &Joystick::_handleRange)
            .Field("_deadZone", &Joystick::_deadZone)
            .Field("_background", &Joystick::_background)
            .Field("_handle", &Joystick::_handle)
            .Field("_hideWhenReleased", &Joystick::_hideWhenReleased);
    }

protected:
    void OnCreate() override;
    void OnDeactivate() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

private:
    static constexpr int kNone = -1000;

    void Release();
    /// Pixels of screen for one canvas unit.
    float PixelsPerUnit() const;

    float _handleRange = 100.0f;
    float _deadZone = 0.0f;
    Ref<RectTransform> _background;  // shown at the press point while held
    Ref<RectTransform> _handle;      // follows the finger
    bool _hideWhenReleased = true;

    int _finger = kNone;
    glm::vec2 _centre{0.0f};
    glm::vec2 _axes{0.0f};
};

}  // namespace platform
