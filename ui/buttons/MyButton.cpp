/*
 * Turns a widget click into a virtual ClickButton call, so a subclass adds its effect by
 * overriding it. SetInteractable sets the flag that ClickButton checks first, while Show runs its
 * two scale stages through one shared tween handle.
 */
#include "ui/buttons/MyButton.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "services/haptics/MyVibration.h"

CANDY_COMPONENT(MyButton)

void MyButton::OnCreate() {
    _image = GetComponent<platform::Image>();
    _button = GetComponent<platform::Button>();
    _interactable = true;
    if (platform::Button* button = _button.Get())
        Listen(button->OnClick, [this] { ClickButton(); });
    else
        platform::Log::Errorf("{}: MyButton needs a Button on its object", GetObject().Path());
}

void MyButton::ClickButton() {
    // This return leaves just this function: an override that calls it carries on with its own
    // work.
    if (!_interactable) return;
    OnClick.Raise();
    Quillmoor::Scripts::MyVibration::Haptic(Quillmoor::Scripts::MyHapticTypes::LightImpact);
}

void MyButton::SetInteractable(bool value) {
    if (!_image) _image = GetComponent<platform::Image>();
    _interactable = value;
    if (platform::Image* image = _image.Get())
        image->SetColor(value ? glm::vec4(1.0f) : glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
}

void MyButton::Show(bool enable) {
    // Both stages store their tween in this one handle, so the kill reaches whichever is running
    // before a new first stage starts.
    _scalerTween.Kill();
    const float target = enable ? 1.0f : 0.0f;
    // The tween ends silently with the object; the reference covers this component going alone.
    _scalerTween = platform::DoScale(GetTransform(), 1.25f, _scalerDuration)
                       .OnComplete([self = platform::Ref<MyButton>(this), target] {
                           if (MyButton* button = self.Get())
                               button->_scalerTween =
                                   platform::DoScale(button->GetTransform(), target, button->_scalerDuration);
                       });
}
