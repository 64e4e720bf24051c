/*
 * Joystick axes are polled here and pushed to the current target. The static setters go through
 * Instance(), so they reach only the registered reader.
 */
#include "characters/TouchInput.h"

#include "platform/core/World.h"

CANDY_COMPONENT(TouchInput)

void TouchInput::SetJoystick(platform::Joystick& joystick) {
    if (TouchInput* self = Instance()) self->_joystick = &joystick;
}

void TouchInput::SetTarget(IControllable* target) {
    TouchInput* self = Instance();
    if (!self) return;
    self->_target = target;
    // A null target, or one that is not an engine object, leaves this Ref empty.
    self->_targetObject = dynamic_cast<platform::Object*>(target);
}

IControllable* TouchInput::Target() const {
    // A handle that no longer resolves means the object was destroyed, so the raw _target must not
    // be used. Without a handle, _target is returned unchecked.
    if (_targetObject.Handle() && !_targetObject) return nullptr;  // destroyed since
    return _target;
}

void TouchInput::OnCreate() {
    Singleton::OnCreate();
    if (Instance() != this) return;  // a second reader stays idle
    Listen(platform::Joystick::OnCreated(), [](platform::Joystick& joystick) { SetJoystick(joystick); });
    if (!_joystick)
        if (auto* existing = platform::World::Current().FindObjectOfType<platform::Joystick>()) _joystick = existing;
}

void TouchInput::OnUpdate() {
    platform::Joystick* joystick = _joystick.Get();
    if (!joystick) return;
    _hor = joystick->Horizontal();
    _vert = joystick->Vertical();
    if (IControllable* target = Target()) target->SetMoveAxis(_hor, _vert);
}
