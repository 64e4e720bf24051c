#pragma once
// The game's button: sits on an object with a platform Button, forwards its clicks to OnClick
// with a light haptic tick, can be greyed out, and pops in or shrinks away in two scale stages
// when its screen shows or hides.

#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

class MyButton : public platform::Component {
public:
    /// Raised on every click accepted while interactable.
    platform::Event<> OnClick;

    /// A click of the widget. While interactable: raises OnClick, then asks for the LightImpact
    /// haptic. Otherwise does nothing (the widget still takes the click).
    virtual void ClickButton();
    /// Whether clicks are accepted; tints the picture opaque white (true) or grey (false).
    void SetInteractable(bool value);
    /// Scales uniformly to 1.25, then to 1 (`enable`) or 0, each stage over `_scalerDuration`
    /// with the default easing. A running show or hide stops where it is and this one starts from
    /// the current scale.
    void Show(bool enable);

    static void Describe(platform::TypeBuilder<MyButton>& t) { t.Field("_scalerDuration", &MyButton::_scalerDuration); }

    /// Seconds per stage of Show.
    float _scalerDuration = 0.25f;

protected:
    /// Takes the picture and the widget on the same object and listens to the widget's clicks.
    /// A subclass runs this first.
    void OnCreate() override;

private:
    platform::Ref<platform::Button> _button;
    platform::Tween _scalerTween;
    bool _interactable = true;
    platform::Ref<platform::Image> _image;
};
