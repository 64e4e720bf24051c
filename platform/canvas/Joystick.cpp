/*
 * Turns one pointer's press, drags and release, all in screen pixels, into a pair of axes. A press
 * claims the pointer id and fixes the centre; later drags with that id are measured from it, until
 * pointer-up or deactivation goes through Release. Direction reads these axes during a hold and
 * Input otherwise.
 */
#include "platform/canvas/Joystick.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Input.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace platform {

CANDY_COMPONENT(Joystick)

Event<Joystick&>& Joystick::OnCreated() {
    // Built on the first call, so listeners can subscribe before any joystick exists.
    static Event<Joystick&> created;
    return created;
}

void Joystick::OnCreate() {
    if (!GetComponent<Graphic>()) GetObject().AddComponent<Image>()->SetColor(glm::vec4(0.0f));
    if (_hideWhenReleased)
        if (auto* bg = _background.Get()) bg->GetObject().SetActive(false);
    OnCreated().Raise(*this);
}

void Joystick::OnDeactivate() { Release(); }

void Joystick::SetBackground(RectTransform* background) {
    _background = background;
    if (background && _hideWhenReleased && !IsHeld()) background->GetObject().SetActive(false);
}

glm::vec2 Joystick::Direction() const {
    if (IsHeld()) return _axes;
    return {Input::Horizontal(), Input::Vertical()};
}

float Joystick::PixelsPerUnit() const {
    const auto* rect = GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

void Joystick::OnPointerDown(const PointerEventData& event) {
    // A second finger must not move the centre under the first.
    if (IsHeld()) return;
    _finger = event.pointerId;
    _centre = event.position;
    _axes = glm::vec2(0.0f);
    if (auto* bg = _background.Get()) {
        bg->GetObject().SetActive(true);
        bg->GetTransform().SetPosition(glm::vec3(_centre, 0.0f));
    }
    if (auto* handle = _handle.Get()) handle->GetTransform().SetPosition(glm::vec3(_centre, 0.0f));
}

void Joystick::OnDrag(const PointerEventData& event) {
    if (event.pointerId != _finger) return;
    // The floor keeps the division below finite when the range is 0.
    const float range = std::max(_handleRange * PixelsPerUnit(), 1e-3f);
    glm::vec2 v = (event.position - _centre) / range;
    const float length = glm::length(v);
    if (length > 1.0f) v /= length;
    // At scale 2 and range 100, full travel is 200 px: a 300 px drag gives length 1.5, cut to 1.
    // With dead zone 0.2, a 30 px drag (0.15) reads 0, yet the handle still moves.
    _axes = length < _deadZone ? glm::vec2(0.0f) : v;
    if (auto* handle = _handle.Get()) handle->GetTransform().SetPosition(glm::vec3(_centre + v * range, 0.0f));
}

void Joystick::OnPointerUp(const PointerEventData& event) {
    if (event.pointerId == _finger) Release();
}

void Joystick::Release() {
    // Without a hold, the handle would jump to an old centre.
    if (!IsHeld()) return;
    _finger = kNone;
    _axes = glm::vec2(0.0f);
    if (auto* handle = _handle.Get()) handle->GetTransform().SetPosition(glm::vec3(_centre, 0.0f));
    if (_hideWhenReleased)
        if (auto* bg = _background.Get()) bg->GetObject().SetActive(false);
}

}  // namespace platform
