#pragma once
// The scene's input reader: every frame it reads the registered on-screen joystick's two axes and
// hands them to its target (the hero). Nothing is read before a joystick registers; with no target
// the axes are only recorded.
//
//   TouchInput::SetTarget(hero);   // the spawner, once it made the hero
//
// A joystick registers itself when it is created (Joystick::OnCreated); one created before the
// reader is picked up when the reader is created.

#include "characters/IControllable.h"
#include "flow/base/Singleton.h"
#include "platform/canvas/Joystick.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Object.h"

class TouchInput : public Singleton<TouchInput> {
public:
    /// Stores `joystick` on the registered reader (nothing happens without one).
    static void SetJoystick(platform::Joystick& joystick);
    /// Stores the receiver of the axes on the registered reader; nullptr for none. A target that is
    /// an engine object is dropped once it is destroyed.
    static void SetTarget(IControllable* target);

    /// The axes read last.
    float Hor() const { return _hor; }
    float Vert() const { return _vert; }
    platform::Joystick* GetJoystick() const { return _joystick.Get(); }
    IControllable* Target() const;

    static void Describe(platform::TypeBuilder<TouchInput>& t) { (void)t; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    float _hor = 0.0f;
    float _vert = 0.0f;
    platform::Ref<platform::Joystick> _joystick;
    IControllable* _target = nullptr;
    // Tells a destroyed target from a live one when the target is an engine object.
    platform::Ref<platform::Object> _targetObject;
};
